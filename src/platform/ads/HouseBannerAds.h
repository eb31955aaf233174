#pragma once
// The desktop's banner SDK: instead of an ad network it shows the house
// banner, a picture fetched from a URL setting, under the bottom menu. A view
// "loads" by downloading that picture; the loaded callback runs when it has
// arrived and decoded. A failed download only writes a log line, as a failed
// ad load does: no callback, nothing shown.

#include <map>
#include <memory>

#include "platform/ads/BannerAds.h"
#include "platform/log/Log.h"
#include "platform/pictures/Pictures.h"
#include "platform/ui/Widget.h"

class Engine;
class Node;

class HouseBannerAds final : public BannerAds {
public:
    HouseBannerAds(Pictures& pictures, Log& log, std::string bannerUrl)
        : pictures_(pictures), log_(log), bannerUrl_(std::move(bannerUrl)) {}
    // The scene the banner is shown in; set once the engine exists.
    void Attach(Engine& engine) { engine_ = &engine; }

    void Initialize() override;
    // An ad network's prefix names its own servers; the house banner has its
    // own address, so the prefix is only kept.
    std::string StoredUrlPrefix() const override { return urlPrefix_; }
    void SetUrlPrefix(const std::string& prefix) override { urlPrefix_ = prefix; }
    ViewId CreateView(const std::string& placementId, Size size) override;
    void Register(ViewId view, ObjectId owner) override;
    void SetLoadedCallback(ViewId view, std::function<void()> loaded) override;
    void Load(ViewId view) override;
    void Show(ViewId view, Position position) override;
    void Dispose(ViewId view) override;

private:
    struct View {
        Size size;
        ObjectId owner = 0;
        std::function<void()> loaded;
        Pictures::RequestId download = 0;
        std::shared_ptr<const Image> image;
        ObjectId shownNode = 0;
    };
    View* Find(ViewId id);

    Pictures& pictures_;
    Log& log_;
    std::string bannerUrl_;
    std::string urlPrefix_;
    Engine* engine_ = nullptr;
    bool initialized_ = false;
    ViewId lastId_ = 0;
    std::map<ViewId, View> views_;
};
