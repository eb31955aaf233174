/*
 * Keeps painted pictures in memory under a mutex and shares them as read-only strings.
 */
#include "server/offers/PictureCache.h"

namespace offers {

Result<std::shared_ptr<const std::string>> PictureCache::Get(const std::string& key,
                                                             const std::function<Result<std::string>()>& paint) {
    {
        std::lock_guard lock(mutex_);
        if (auto found = pictures_.find(key); found != pictures_.end()) return found->second;
    }
    // Painted outside the lock; two first requests may both paint, alike.
    auto painted = paint();
    if (!painted) return Failure(painted.error());
    auto picture = std::make_shared<const std::string>(std::move(*painted));
    std::lock_guard lock(mutex_);
    // When full, nothing is evicted: new pictures are returned but not kept. If another request
    // stored this key meanwhile, its entry stays.
    if (pictures_.size() < capacity_) pictures_.try_emplace(key, picture);
    return picture;
}

}  // namespace offers
