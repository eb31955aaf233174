#pragma once
// A banner-ad SDK: a view per placement that loads in the background and is
// shown at a screen position once it has loaded. The application's banner
// component drives it; the SDK draws the banner itself, outside the pages.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Component.h"

class BannerAds {
public:
    using ViewId = std::uint64_t;  // 0 is never a view
    enum class Position { Bottom, Top };
    struct Size {
        int width = -1;  // -1: the screen's width
        int height = 50;
    };
    static constexpr Size kStandardBanner{-1, 50};

    virtual ~BannerAds() = default;
    virtual void Initialize() = 0;
    // The URL prefix kept in the device's preferences; empty unless one was stored.
    virtual std::string StoredUrlPrefix() const = 0;
    virtual void SetUrlPrefix(const std::string& prefix) = 0;
    virtual ViewId CreateView(const std::string& placementId, Size size) = 0;
    // Ties a view to the scene object that owns it: once that object is
    // destroyed, the view's callbacks are dropped.
    virtual void Register(ViewId view, ObjectId owner) = 0;
    // Runs between two frames when the view's banner has loaded.
    virtual void SetLoadedCallback(ViewId view, std::function<void()> loaded) = 0;
    virtual void Load(ViewId view) = 0;
    virtual void Show(ViewId view, Position position) = 0;
    // Removes the view and its banner from the screen; unknown ids are ignored.
    virtual void Dispose(ViewId view) = 0;
};
