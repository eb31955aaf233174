#pragma once
// The subscriptions of an ad SDK's events and their delivery: a raised event
// is handed to the engine of each subscriber, which runs the handler between
// two frames if the subscriber is still alive then. Every ad SDK of ours
// keeps one.

#include <vector>

#include "platform/ads/AdMediation.h"

class Engine;

class AdEventHub {
public:
    void Subscribe(AdEvent event, Component& owner, AdMediation::Handler handler);
    void Raise(AdEvent event, const AdEventArgs& args = {});
    // Handlers of that event whose owners are alive.
    int SubscriberCount(AdEvent event) const;

private:
    struct Subscription {
        AdEvent event;
        Engine* engine;
        ObjectId owner;
        AdMediation::Handler handler;
    };
    std::vector<Subscription> subscriptions_;
};
