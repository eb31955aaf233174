#pragma once
// What the controller and the pages need of the banner-ad component, which
// lives on the application object (its class sits with the other ad
// components; the core only knows this face of it).

#include "platform/engine/Component.h"

class BannerAdController : public Component {
public:
    // Replaces any current banner with a freshly loaded one.
    virtual void RequestBanner() = 0;
    // Removes the current banner and lowers the menu bar; nothing without one.
    virtual void DestroyBanner() = 0;
};
