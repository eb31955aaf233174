#pragma once
// Feed texts made once and kept, up to a bound: a generated feed of
// thousands of offers costs tens of milliseconds to write and is the same for
// every request that asks for the same provider, country and count.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace offers {

// A feed's offers as JSON objects joined by ",", and how many they are.
struct FeedText {
    std::string objects;
    std::size_t offers = 0;
};

class FeedCache {
public:
    // At most `capacity` texts of together at most `capacityBytes`.
    explicit FeedCache(std::size_t capacity = 24, std::size_t capacityBytes = std::size_t{256} << 20)
        : capacity_(capacity), capacityBytes_(capacityBytes) {}

    // The text under `key`, made by `make` on first use. Once full, the
    // oldest texts are dropped for the new one.
    std::shared_ptr<const FeedText> Get(const std::string& key, const std::function<FeedText()>& make);

    // The one cache of this process's feeds.
    static FeedCache& Shared();

private:
    std::size_t capacity_;
    std::size_t capacityBytes_;
    std::size_t bytes_ = 0;
    // Held while a text is made, so that a burst of first requests makes it once.
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const FeedText>> texts_;
    std::deque<std::string> order_;  // oldest first
};

}  // namespace offers
