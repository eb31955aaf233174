#pragma once
// Picture download and decoding: a URL in, a displayable picture out. A
// download completes later, between two frames (it rides on the HTTP
// client's polling), never from inside Download().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Error.h"
#include "platform/ui/Widget.h"

class Pictures {
public:
    using RequestId = std::uint64_t;
    // A failure says why (network, HTTP status, not a picture, too large);
    // it never holds the URL.
    using Completion = std::function<void(Result<std::shared_ptr<const Image>>)>;

    virtual ~Pictures() = default;
    // `done` runs exactly once unless the download is cancelled.
    virtual RequestId Download(const std::string& url, Completion done) = 0;
    // Unknown and finished ids are ignored.
    virtual void Cancel(RequestId id) = 0;
};
