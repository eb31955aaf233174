/*
 * Keeps banner views in a map by id and takes each from download to screen. A view is created,
 * given its owner and callback, loaded, and then shown by its user, typically from the loaded
 * callback; Load needs Initialize first, and Show needs an attached engine and a downloaded
 * picture. Calls with an unknown id do nothing.
 */
#include "platform/ads/HouseBannerAds.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

void HouseBannerAds::Initialize() {
    initialized_ = true;
}

HouseBannerAds::View* HouseBannerAds::Find(ViewId id) {
    auto it = views_.find(id);
    return it == views_.end() ? nullptr : &it->second;
}

BannerAds::ViewId HouseBannerAds::CreateView(const std::string&, Size size) {
    // Counting up before use makes the first id 1, which keeps 0 free to mean no view; ids are not
    // reused after Dispose.
    const ViewId id = ++lastId_;
    views_[id].size = size;
    return id;
}

void HouseBannerAds::Register(ViewId view, ObjectId owner) {
    if (View* v = Find(view)) v->owner = owner;
}

void HouseBannerAds::SetLoadedCallback(ViewId view, std::function<void()> loaded) {
    if (View* v = Find(view)) v->loaded = std::move(loaded);
}

void HouseBannerAds::Load(ViewId view) {
    View* v = Find(view);
    if (!v) return;
    if (!initialized_) {
        log_.Debug("Banner not loaded: the banner SDK is not initialised.");
        return;
    }
    if (bannerUrl_.empty()) {
        log_.Debug("Banner not loaded: no house banner address is set.");
        return;
    }
    // Loading again replaces the pending download, so one view does not wait for two answers.
    if (v->download) pictures_.Cancel(v->download);
    // The callback carries the id rather than the View pointer, because Dispose may erase the view
    // before the picture arrives; it is looked up again inside.
    v->download = pictures_.Download(bannerUrl_, [this, view](Result<std::shared_ptr<const Image>> r) {
        View* v = Find(view);
        if (!v) return;
        // The request is over, so a later Load or Dispose must not cancel it.
        v->download = 0;
        if (!r) {
            log_.Warn("Banner not loaded: " + r.error().message);
            return;
        }
        v->image = std::move(*r);
        // A view whose owner is gone raises nothing.
        if (v->owner && engine_ && !engine_->IsAlive(v->owner)) return;
        if (v->loaded) {
            auto loaded = v->loaded;  // the callback may dispose the view
            loaded();
        }
    });
}

void HouseBannerAds::Show(ViewId view, Position) {
    View* v = Find(view);
    // A view already on screen is not given a second strip. The requested position is not used:
    // the strip goes to the Ad layer.
    if (!v || !v->image || !engine_ || v->shownNode) return;
    // A full-width white strip with the picture centred in it.
    auto strip = std::make_unique<Node>("bannerAd");
    strip->style.background = Colors::White;
    auto picture = std::make_unique<Node>("imageBanner");
    picture->style.align = Align::Center;
    auto& p = picture->SetWidget<Picture>();
    p.image = v->image;
    p.height = static_cast<float>(v->size.height);
    // The height is fixed and the width follows the picture's proportions: 640 by 100 shown 50
    // high becomes 320 wide. A picture of height 0 would divide by zero, so it gets a square.
    p.width = v->image->height > 0
                  ? p.height * static_cast<float>(v->image->width) / static_cast<float>(v->image->height)
                  : p.height;
    strip->AddChild(std::move(picture));
    v->shownNode = engine_->Instantiate(std::move(strip), Layer::Ad).id();
}

void HouseBannerAds::Dispose(ViewId view) {
    auto it = views_.find(view);
    if (it == views_.end()) return;
    View& v = it->second;
    if (v.download) pictures_.Cancel(v.download);
    if (v.shownNode && engine_) {
        for (Node* root : engine_->Roots(Layer::Ad))
            if (root->id() == v.shownNode) engine_->Destroy(*root);
    }
    views_.erase(it);
}
