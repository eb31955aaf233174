/*
 * Stores an owner's engine and id instead of a pointer to it, so that a destroyed owner can be
 * recognised without touching it.
 */
#include "platform/ads/AdEventHub.h"

#include <algorithm>

#include "platform/engine/Engine.h"

void AdEventHub::Subscribe(AdEvent event, Component& owner, AdMediation::Handler handler) {
    subscriptions_.push_back({event, &owner.engine(), owner.id(), std::move(handler)});
}

void AdEventHub::Raise(AdEvent event, const AdEventArgs& args) {
    std::erase_if(subscriptions_, [](const Subscription& s) { return !s.engine->IsAlive(s.owner); });
    // The task runs after Raise has returned, so it carries its own copies of the handler and the
    // arguments.
    for (const Subscription& s : subscriptions_)
        if (s.event == event) s.engine->Post(s.owner, [handler = s.handler, args] { handler(args); });
}

int AdEventHub::SubscriberCount(AdEvent event) const {
    return static_cast<int>(std::count_if(subscriptions_.begin(), subscriptions_.end(), [&](const Subscription& s) {
        return s.event == event && s.engine->IsAlive(s.owner);
    }));
}
