#pragma once
// Scripted pictures and a recording banner SDK for unit tests.

#include <map>
#include <string>
#include <vector>

#include "platform/ads/BannerAds.h"
#include "platform/pictures/Pictures.h"

// Every download waits until the test completes it; completions run at the
// next Poll(), which the fake platform's HTTP poll drives, as the real ones do.
class FakePictures final : public Pictures {
public:
    struct PendingDownload {
        RequestId id = 0;
        std::string url;
        Completion done;
        bool cancelled = false;
        bool finished = false;
    };
    RequestId Download(const std::string& url, Completion done) override {
        downloads.push_back({++lastId_, url, std::move(done)});
        return lastId_;
    }
    void Cancel(RequestId id) override {
        for (auto& d : downloads)
            if (d.id == id) d.cancelled = true;
    }
    // Completes download `index` (start order) now, as a Poll() would.
    void Complete(std::size_t index, Result<std::shared_ptr<const Image>> result) {
        auto& d = downloads.at(index);
        if (d.cancelled || d.finished) return;
        d.finished = true;
        d.done(std::move(result));
    }
    static std::shared_ptr<const Image> SolidImage(int w = 2, int h = 2) {
        auto img = std::make_shared<Image>();
        img->width = w;
        img->height = h;
        img->rgba.assign(static_cast<std::size_t>(w * h * 4), 0xff);
        return img;
    }
    std::vector<PendingDownload> downloads;

private:
    RequestId lastId_ = 0;
};

// Records every call; a test raises a view's loaded callback with Loaded().
class FakeBannerAds final : public BannerAds {
public:
    struct View {
        std::string placementId;
        Size size;
        ObjectId owner = 0;
        std::function<void()> loaded;
        bool loading = false;
        bool shown = false;
        bool disposed = false;
        Position position = Position::Bottom;
    };
    void Initialize() override { ++initialized; }
    std::string StoredUrlPrefix() const override { return storedPrefix; }
    void SetUrlPrefix(const std::string& prefix) override { urlPrefix = prefix; }
    ViewId CreateView(const std::string& placementId, Size size) override {
        View v;
        v.placementId = placementId;
        v.size = size;
        views[++lastId_] = std::move(v);
        return lastId_;
    }
    void Register(ViewId view, ObjectId owner) override { views.at(view).owner = owner; }
    void SetLoadedCallback(ViewId view, std::function<void()> loaded) override {
        views.at(view).loaded = std::move(loaded);
    }
    void Load(ViewId view) override { views.at(view).loading = true; }
    void Show(ViewId view, Position position) override {
        views.at(view).shown = true;
        views.at(view).position = position;
    }
    void Dispose(ViewId view) override {
        if (auto it = views.find(view); it != views.end()) it->second.disposed = true;
    }
    // Raises the loaded callback of a view that is still there.
    void Loaded(ViewId view) {
        View& v = views.at(view);
        if (!v.disposed && v.loaded) v.loaded();
    }
    int ShownCount() const {
        int n = 0;
        for (const auto& [id, v] : views) n += v.shown && !v.disposed;
        return n;
    }
    ViewId lastView() const { return lastId_; }

    std::map<ViewId, View> views;
    int initialized = 0;
    std::string storedPrefix;
    std::string urlPrefix;

private:
    ViewId lastId_ = 0;
};
