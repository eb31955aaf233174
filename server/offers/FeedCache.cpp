/*
 * Looks up, makes and stores texts under one lock, dropping the oldest-made ones until the new one
 * fits. texts_, order_ and bytes_ must change together.
 */
#include "server/offers/FeedCache.h"

namespace offers {

std::shared_ptr<const FeedText> FeedCache::Get(const std::string& key, const std::function<FeedText()>& make) {
    std::lock_guard lock(mutex_);
    if (auto found = texts_.find(key); found != texts_.end()) return found->second;
    // make runs with the mutex held, so it must not call Get on this cache.
    auto text = std::make_shared<const FeedText>(make());
    std::size_t size = text->objects.size();
    // Too big even for an empty cache: handed out unkept, evicting nothing.
    if (capacity_ == 0 || size > capacityBytes_) return text;
    while (!order_.empty() && (texts_.size() >= capacity_ || bytes_ + size > capacityBytes_)) {
        auto oldest = texts_.find(order_.front());
        bytes_ -= oldest->second->objects.size();
        texts_.erase(oldest);
        order_.pop_front();
    }
    texts_.emplace(key, text);
    order_.push_back(key);
    bytes_ += size;
    return text;
}

FeedCache& FeedCache::Shared() {
    static FeedCache cache;
    return cache;
}

}  // namespace offers
