/*
 * Carries out HTTP exchanges through curl's multi interface, making progress only while Poll()
 * runs. Start() vets the address, hands one easy handle to curl and returns an id. Poll() drives
 * the transfers, sends each ended hop either on to its redirect target or into a queue of results,
 * and then runs the queued completions. Failures found in Start() take the same queue, so a
 * completion runs from Poll() and not from inside Start(). The transfers and queues have no lock,
 * so calls on one client must not overlap between threads.
 */
#include "platform/http/CurlHttp.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Error.h"
#include "platform/log/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

// The global set-up of curl runs once per process. Its result is kept so that a client constructed
// later also learns of a failure.
std::once_flag globalInitOnce;
CURLcode globalInitResult = CURLE_OK;

constexpr char kLoopbackOnly[] = "plain http is allowed only to loopback hosts";
constexpr char kNoDowngrade[] = "a redirect from https to plain http is never followed";

struct CurlUrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, CurlUrlFree>;

// Strings handed out by curl_url_get belong to the caller and must go back through curl_free, not
// delete.
struct CurlFree {
    void operator()(char* text) const { curl_free(text); }
};

// Copies one part of a parsed URL. A part that is absent gives an empty string, which is how
// AddressForLog knows that no port was written.
std::string GetPart(CURLU* url, CURLUPart part) {
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || raw == nullptr) return {};
    std::unique_ptr<char, CurlFree> owned(raw);
    return std::string(raw);
}

// The callers hand over query texts as typed. Bytes that cannot stand in a URL
// (space, controls, non-ASCII) are percent-encoded the way a browser does;
// everything else, "%XX", "+", "&", "=" and "/" included, is sent unchanged.
std::string EncodeUnsafeBytes(std::string_view url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    // The unsigned type matters: a byte such as 0xC3 held in a signed char would be negative and
    // give a bad index into kHex. A space (0x20) becomes "%20", and the two UTF-8 bytes C3 A9
    // become "%C3%A9".
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7f) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Decides from the text alone, without a lookup, so a name other than "localhost" counts as remote
// even if it would resolve to this machine. The host is taken by value because it is lowercased in
// place.
bool IsLoopbackHost(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    // curl resolves "localhost" to the loopback addresses itself, never by DNS.
    if (host == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    // The URL parser keeps the brackets around an IPv6 host, while inet_pton accepts the address
    // only without them.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        std::string inner = host.substr(1, host.size() - 2);
        in6_addr v6{};
        if (inet_pton(AF_INET6, inner.c_str(), &v6) != 1) return false;
        if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

// An address that has passed ParseTarget. StartHop uses `loopback` to bypass proxies and `https`
// to hold later redirects to the same protection.
struct Target {
    UrlHandle url;
    bool loopback = false;
    bool https = false;
};

// An address as a log line may show it: scheme, host, port and path. The
// query and the user information may hold a token, so they never appear.
std::string AddressForLog(std::string_view text) {
    UrlHandle url(curl_url());
    std::string encoded = EncodeUnsafeBytes(text);
    // Schemes curl does not support are accepted here, unlike in ParseTarget, so that a redirect
    // refused for its scheme can still be named in the log.
    if (!url || curl_url_set(url.get(), CURLUPART_URL, encoded.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return "(an address that does not parse)";
    std::string out = GetPart(url.get(), CURLUPART_SCHEME) + "://" + GetPart(url.get(), CURLUPART_HOST);
    if (std::string port = GetPart(url.get(), CURLUPART_PORT); !port.empty()) out += ":" + port;
    return out + GetPart(url.get(), CURLUPART_PATH);
}

// Picks out the failures of TLS itself, which OnHopDone logs as well as delivering; other transfer
// errors go only to the completion.
bool IsTlsFailure(CURLcode code) {
    switch (code) {
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_USE_SSL_FAILED:
            return true;
        default:
            return false;
    }
}

// Parses and vets an address before any connection is attempted: the URLs of
// this app carry the session token, so they never travel in clear text beyond
// this machine.
Result<Target> ParseTarget(std::string_view text) {
    UrlHandle url(curl_url());
    if (!url) return Fail("out of memory");
    std::string encoded = EncodeUnsafeBytes(text);
    // With no flags curl does not guess a scheme, so "example.com/x" fails here instead of being
    // taken as http.
    CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, encoded.c_str(), 0);
    if (rc != CURLUE_OK) return Fail(std::string("malformed URL: ") + curl_url_strerror(rc));
    std::string scheme = GetPart(url.get(), CURLUPART_SCHEME);
    // curl itself may know further schemes, such as ftp, which parse without error and have to be
    // turned away here.
    if (scheme != "http" && scheme != "https") return Fail("only http:// and https:// URLs are supported");
    std::string host = GetPart(url.get(), CURLUPART_HOST);
    if (host.empty()) return Fail("malformed URL: no host");
    bool loopback = IsLoopbackHost(host);
    if (scheme == "http" && !loopback) return Fail(kLoopbackOnly);
    return Target{std::move(url), loopback, scheme == "https"};
}

// A redirect target passes the same checks, and an exchange that began
// protected stays protected: loopback or not, https never turns into http.
Result<Target> ParseRedirectTarget(std::string_view location, bool fromHttps) {
    auto target = ParseTarget(location);
    if (target && fromHttps && !target->https) return Fail(kNoDowngrade);
    return target;
}

// Other 3xx answers, 304 for example, are delivered to the caller as ordinary responses. Of the
// followed ones, 307 and 308 keep the request's method.
bool IsFollowedRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

struct CurlHttp::Impl {
    // One exchange from Start() to its result, across all its redirect hops. curl holds raw
    // pointers to this object and to its errorText, so it must not move while an easy handle
    // exists.
    struct Transfer {
        RequestId id = 0;
        HttpMethod method = HttpMethod::Get;
        Completion done;
        CURL* easy = nullptr;
        UrlHandle url;  // must outlive the easy handle that points at it
        std::string body;
        // curl reports an aborted write only as a general write error; this flag keeps the real
        // reason for OnHopDone.
        bool tooLarge = false;
        int redirects = 0;
        bool https = false;  // the current hop's scheme
        // Set once in Start(), so all the hops share one time budget.
        Clock::time_point deadline;
        char errorText[CURL_ERROR_SIZE] = {};
        Impl* owner = nullptr;

        // The body of a destructor runs before the members are destroyed, so the easy handle is
        // gone before the `url` it points at.
        ~Transfer() {
            if (easy != nullptr) owner->Release(*this);
        }
    };
    struct Finished {
        RequestId id = 0;
        Completion done;
        HttpResponse response;
    };

    Impl(Log& log, CurlHttpOptions options) : log(log), options(std::move(options)) {}

    Log& log;
    CurlHttpOptions options;
    // Stays null when the set-up in the constructor fails; StartHop then turns each request into
    // an error.
    CURLM* multi = nullptr;
    curl_slist* postHeaders = nullptr;
    std::string caPath;  // the system directory, set only beside an extra CA file
    RequestId lastId = 0;
    // The transfers are held by pointer so that a rehash of the map leaves the addresses given to
    // curl valid.
    std::unordered_map<RequestId, std::unique_ptr<Transfer>> inFlight;
    std::vector<Finished> finished;    // delivered by the next Poll()
    std::vector<Finished> delivering;  // the batch the current Poll() runs
    bool polling = false;

    static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        // Subtracting from the limit avoids an overflow in size + bytes, and the min keeps the
        // difference from going below zero. With a limit of 10 and 8 bytes stored, 2 more are
        // accepted and 3 abort the transfer.
        if (bytes > t->owner->options.maxBodyBytes - std::min(t->body.size(), t->owner->options.maxBodyBytes)) {
            t->tooLarge = true;
            return 0;  // aborts the transfer
        }
        t->body.append(data, bytes);
        return bytes;
    }

    std::string TooLargeText() const {
        return "response body larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    }

    // The handle leaves the multi handle before it is freed, as curl requires. Clearing the
    // pointer makes a second call, such as the one from ~Transfer, do nothing.
    void Release(Transfer& t) {
        if (t.easy == nullptr) return;
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }

    // Sets up and adds one hop of an exchange; redirects are followed here
    // rather than by curl so that every target passes ParseTarget.
    std::optional<std::string> StartHop(Transfer& t, std::string_view address, bool redirect = false) {
        // Returns the error text, or nullopt once the hop is under way. After an error the
        // transfer has not been queued anywhere, so the caller must pass it to FailTransfer for
        // its completion to run.
        if (multi == nullptr) return "the HTTP client could not be initialised";
        auto target = redirect ? ParseRedirectTarget(address, t.https) : ParseTarget(address);
        if (!target) return target.error().message;
        // Each hop gets what is left of the total: with 30 seconds allowed and 12 used by the
        // first hop, the second gets 18000 ms. Zero must not reach curl, which takes it as no
        // timeout at all.
        auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline - Clock::now()).count();
        if (remaining <= 0) return "timed out";

        // The previous hop's handle must go before t.url is replaced below, since it still points
        // at the old URL.
        Release(t);
        CURL* easy = curl_easy_init();
        if (easy == nullptr) return "out of memory";
        t.easy = easy;
        t.url = std::move(target->url);
        t.https = target->https;
        t.body.clear();
        t.tooLarge = false;
        t.errorText[0] = '\0';

        curl_easy_setopt(easy, CURLOPT_CURLU, t.url.get());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // curl must hand the redirect answer back, because OnHopDone does the following and
        // counting.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(remaining));
        // Clamped because a larger size_t would turn negative as a curl_off_t. This option lets
        // curl refuse a body by its announced length, while OnWrite counts the bytes that really
        // arrive.
        auto maxFile = static_cast<curl_off_t>(
            std::min<std::size_t>(options.maxBodyBytes, std::numeric_limits<curl_off_t>::max()));
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, maxFile);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options.caFile.empty()) {
            curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
            if (!caPath.empty()) curl_easy_setopt(easy, CURLOPT_CAPATH, caPath.c_str());
        }
        // An environment proxy must not see loopback traffic (nor its token).
        if (target->loopback) curl_easy_setopt(easy, CURLOPT_PROXY, "");
        if (t.method == HttpMethod::Post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
            // curl does not copy the header list, so it has to outlive every handle that uses it;
            // the destructor frees it last.
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, postHeaders);
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        // A handle that was never added is freed directly, without the removal that Release would
        // do.
        if (CURLMcode rc = curl_multi_add_handle(multi, easy); rc != CURLM_OK) {
            curl_easy_cleanup(easy);
            t.easy = nullptr;
            return std::string("cannot start the transfer: ") + curl_multi_strerror(rc);
        }
        return std::nullopt;
    }

    static std::string CurrentAddress(const Transfer& t) {
        return t.url ? GetPart(t.url.get(), CURLUPART_URL) : std::string();
    }

    void WarnRefusedRedirect(std::string_view from, std::string_view to, std::string_view reason) {
        log.Warn("HTTP: refused the redirect from " + AddressForLog(from) + " to " + AddressForLog(to) + ": " +
                 std::string(reason));
    }

    // Queues an error result with status 0 and an empty body, then destroys the transfer. The
    // completion waits for Poll() to deliver it.
    void FailTransfer(std::unique_ptr<Transfer> t, std::string error) {
        Release(*t);
        finished.push_back({t->id, std::move(t->done), HttpResponse{true, std::move(error), 0, {}}});
    }

    // A hop has ended: deliver its response, or go on to the redirect target.
    void OnHopDone(Transfer& t, CURLcode result) {
        // Taking the entry out of the map makes this function the owner, so each way out below
        // must queue a result or put the transfer back.
        auto node = inFlight.extract(t.id);
        if (node.empty()) return;
        std::unique_ptr<Transfer> owned = std::move(node.mapped());
        if (result != CURLE_OK) {
            std::string error;
            // The size limit is checked first because curl's own text would only speak of a failed
            // write. Next comes the detailed text in errorText, and the generic text for the code
            // is the last resort.
            if (owned->tooLarge || result == CURLE_FILESIZE_EXCEEDED)
                error = TooLargeText();
            else if (owned->errorText[0] != '\0')
                error = owned->errorText;
            else
                error = curl_easy_strerror(result);
            // A failed handshake or peer check is not a bad network: someone
            // may be in between, so it reaches the error log.
            if (IsTlsFailure(result))
                log.Warn("HTTP: TLS failure with " + AddressForLog(CurrentAddress(*owned)) + ": " + error);
            FailTransfer(std::move(owned), std::move(error));
            return;
        }
        long status = 0;
        curl_easy_getinfo(owned->easy, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        // curl gives the target as an absolute URL, already resolved against the current one. It
        // is null without a Location header, and the answer is then delivered as it is.
        curl_easy_getinfo(owned->easy, CURLINFO_REDIRECT_URL, &location);
        if (IsFollowedRedirect(status) && location != nullptr) {
            std::string next = location;  // owned by the easy handle StartHop replaces
            // The count rises before the comparison, so with a limit of 5 the sixth redirect is
            // refused, and a limit of 0 refuses the first.
            if (++owned->redirects > options.maxRedirects) {
                std::string error = "more than " + std::to_string(options.maxRedirects) + " redirects";
                WarnRefusedRedirect(CurrentAddress(*owned), next, error);
                FailTransfer(std::move(owned), std::move(error));
                return;
            }
            // As browsers do: 303 always, and 301/302 after a POST, continue with a GET.
            if (status == 303 || status == 301 || status == 302) owned->method = HttpMethod::Get;
            // Taken before StartHop, which may already have replaced the URL when it fails.
            std::string from = CurrentAddress(*owned);
            if (auto error = StartHop(*owned, next, true)) {
                WarnRefusedRedirect(from, next, *error);
                FailTransfer(std::move(owned), "redirect refused: " + *error);
                return;
            }
            RequestId id = owned->id;
            inFlight.emplace(id, std::move(owned));
            return;
        }
        // The body lives in the transfer rather than in the handle, so it can still be moved out
        // after the release.
        Release(*owned);
        finished.push_back(
            {owned->id, std::move(owned->done), HttpResponse{false, {}, status, std::move(owned->body)}});
    }

    void Drive() {
        if (inFlight.empty()) return;
        long timeoutMs = -1;
        curl_multi_timeout(multi, &timeoutMs);
        // A timeout of 0 means curl has work due now, such as a new transfer or an expired timer.
        // Otherwise a poll that waits 0 ms checks the sockets, and with none ready the call
        // returns without blocking the caller.
        if (timeoutMs != 0) {
            int ready = 0;
            if (curl_multi_poll(multi, nullptr, 0, 0, &ready) != CURLM_OK || ready == 0) return;
        }
        int running = 0;
        // After an error the transfers stay in the map, and the next Poll() tries again.
        if (CURLMcode rc = curl_multi_perform(multi, &running); rc != CURLM_OK) {
            log.Error(std::string("HTTP: curl_multi_perform failed: ") + curl_multi_strerror(rc));
            return;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
            // Copied before OnHopDone, because removing the easy handle from the multi handle
            // invalidates the message.
            CURLcode result = message->data.result;
            if (t != nullptr) OnHopDone(*t, result);
        }
    }
};

CurlHttp::CurlHttp(Log& log, CurlHttpOptions options) : impl_(std::make_unique<Impl>(log, std::move(options))) {
    std::call_once(globalInitOnce, [] { globalInitResult = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (globalInitResult != CURLE_OK) {
        log.Error(std::string("HTTP: curl_global_init failed: ") + curl_easy_strerror(globalInitResult));
        return;
    }
    impl_->multi = curl_multi_init();
    if (impl_->multi == nullptr) {
        log.Error("HTTP: curl_multi_init failed");
        return;
    }
    impl_->postHeaders = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    // If the second append fails, curl_slist_append returns null and leaves the list intact, so
    // the first header is kept.
    if (impl_->postHeaders != nullptr) {
        // An empty "Expect:" keeps curl from asking for 100-continue.
        if (curl_slist* more = curl_slist_append(impl_->postHeaders, "Expect:")) impl_->postHeaders = more;
    }
    if (!impl_->options.caFile.empty()) {
        // CAINFO now names the extra bundle, so the system store stays trusted
        // through its hashed directory.
        if (CURL* probe = curl_easy_init()) {
            char* path = nullptr;
            if (curl_easy_getinfo(probe, CURLINFO_CAPATH, &path) == CURLE_OK && path != nullptr) impl_->caPath = path;
            curl_easy_cleanup(probe);
        }
        // When curl has no built-in directory, OpenSSL's environment variable decides, and after
        // that OpenSSL's compiled-in default.
        if (impl_->caPath.empty()) {
            const char* env = std::getenv(X509_get_default_cert_dir_env());
            impl_->caPath = env != nullptr && *env != '\0' ? env : X509_get_default_cert_dir();
        }
    }
}

// Order matters: the easy handles leave the multi handle before it is cleaned up, and the header
// list they refer to goes last. Completions that are still waiting are dropped without being
// called.
CurlHttp::~CurlHttp() {
    for (auto& [id, t] : impl_->inFlight) impl_->Release(*t);
    impl_->inFlight.clear();
    if (impl_->multi != nullptr) curl_multi_cleanup(impl_->multi);
    curl_slist_free_all(impl_->postHeaders);
}

Http::RequestId CurlHttp::Start(HttpRequest request, Completion done) {
    auto t = std::make_unique<Impl::Transfer>();
    // Ids count up from 1, so the default of 0 does not match a started request.
    t->id = ++impl_->lastId;
    t->method = request.method;
    t->done = std::move(done);
    t->owner = impl_.get();
    t->deadline = Clock::now() + std::chrono::seconds(impl_->options.totalTimeoutSeconds);
    RequestId id = t->id;
    if (auto error = impl_->StartHop(*t, request.url)) {
        impl_->FailTransfer(std::move(t), std::move(*error));
        return id;
    }
    impl_->inFlight.emplace(id, std::move(t));
    return id;
}

// An id can be in flight, waiting in `finished`, or in the batch being delivered, so all three are
// searched. An unknown id changes nothing. In the running batch only the completion is cleared,
// because erasing the entry would shift the positions Poll() is walking through.
void CurlHttp::Cancel(RequestId id) {
    if (auto it = impl_->inFlight.find(id); it != impl_->inFlight.end()) {
        impl_->Release(*it->second);
        impl_->inFlight.erase(it);
    }
    std::erase_if(impl_->finished, [id](const Impl::Finished& f) { return f.id == id; });
    for (auto& f : impl_->delivering)
        if (f.id == id) f.done = nullptr;
}

void CurlHttp::Poll() {
    if (impl_->polling) return;  // a completion that polls again would reorder deliveries
    impl_->polling = true;
    // If a completion throws, the rest of its batch stays due for the next Poll().
    struct Guard {
        Impl& impl;
        std::size_t next = 0;
        ~Guard() {
            auto& batch = impl.delivering;
            if (next < batch.size()) {
                // The leftovers go to the front, ahead of results queued meanwhile, to keep the
                // order. If the second of three completions throws, `next` is already 2, so only
                // the third is put back and the one that threw is not run again.
                impl.finished.insert(impl.finished.begin(), std::make_move_iterator(batch.begin() + next),
                                     std::make_move_iterator(batch.end()));
            }
            batch.clear();
            impl.polling = false;
        }
    } guard{*impl_};
    impl_->Drive();
    impl_->delivering = std::move(impl_->finished);
    // A moved-from vector has no guaranteed contents, so it is emptied before completions can add
    // to it.
    impl_->finished.clear();
    // Completions may start or cancel exchanges; a cancel reaches this batch
    // through `delivering`, and new ones wait for the next Poll().
    while (guard.next < impl_->delivering.size()) {
        // The reference stays valid during the call: Start() adds only to `finished`, Cancel()
        // does not resize this batch, and a nested Poll() returns at once.
        auto& item = impl_->delivering[guard.next++];
        // Moved to a local so that a completion cancelling its own id does not destroy the
        // callable while it runs.
        Completion done = std::move(item.done);
        item.done = nullptr;
        if (done) done(std::move(item.response));
    }
}
