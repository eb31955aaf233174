#pragma once
// Pictures made once and kept in memory, up to a bound, so a burst of
// requests for made-up names cannot grow the server without limit.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/Error.h"

namespace offers {

class PictureCache {
public:
    explicit PictureCache(std::size_t capacity = 1024) : capacity_(capacity) {}

    // The picture under `key`, made by `paint` on first use. Once the cache is
    // full, new pictures are made each time and not kept.
    Result<std::shared_ptr<const std::string>> Get(const std::string& key,
                                                   const std::function<Result<std::string>()>& paint);

private:
    std::size_t capacity_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const std::string>> pictures_;
};

}  // namespace offers
