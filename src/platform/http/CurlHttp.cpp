// Placeholder until the libcurl implementation lands: every exchange fails.
#include "platform/http/CurlHttp.h"

#include <vector>

struct CurlHttp::Impl {
    RequestId last = 0;
    std::vector<std::pair<RequestId, Completion>> pending;
};

CurlHttp::CurlHttp(Log&, CurlHttpOptions) : impl_(std::make_unique<Impl>()) {}
CurlHttp::~CurlHttp() = default;
Http::RequestId CurlHttp::Start(HttpRequest, Completion done) {
    impl_->pending.emplace_back(++impl_->last, std::move(done));
    return impl_->last;
}
void CurlHttp::Cancel(RequestId id) { std::erase_if(impl_->pending, [&](auto& p) { return p.first == id; }); }
void CurlHttp::Poll() {
    auto batch = std::move(impl_->pending);
    impl_->pending.clear();
    for (auto& [id, done] : batch) done(HttpResponse{true, "HTTP is not available yet", 0, {}});
}
