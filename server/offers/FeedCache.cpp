#include "server/offers/FeedCache.h"

namespace offers {

std::shared_ptr<const FeedText> FeedCache::Get(const std::string& key, const std::function<FeedText()>& make) {
    std::lock_guard lock(mutex_);
    if (auto found = texts_.find(key); found != texts_.end()) return found->second;
    auto text = std::make_shared<const FeedText>(make());
    if (capacity_ == 0) return text;
    if (texts_.size() >= capacity_) {
        texts_.erase(order_.front());
        order_.pop_front();
    }
    texts_.emplace(key, text);
    order_.push_back(key);
    return text;
}

FeedCache& FeedCache::Shared() {
    static FeedCache cache;
    return cache;
}

}  // namespace offers
