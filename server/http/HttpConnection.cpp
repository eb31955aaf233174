/*
 * Carries a connection through a chain of asynchronous steps in which a completion handler starts
 * the next one and state_ says which step is under way. The handlers hold a shared_ptr to the
 * connection, so it lives until the last pending step is gone, and they do nothing once state_ is
 * Closed. The stream is used on the loop's thread, while the route runs on a worker: Dispatch()
 * copies the request into a task, and the task posts its response back to the loop for Answer() to
 * write. After a complete write, a connection that is kept waits for the next request.
 */
#include "server/http/HttpConnection.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <fmt/format.h>

#include <utility>

#include "server/http/HttpServer.h"
#include "server/http/IoLoop.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// A client that asks for an answer and hangs up gets this long to read it
// (and we this long to drain what it still sends) before the close.
constexpr auto kLinger = std::chrono::seconds(1);
constexpr auto kLingerWhileStopping = std::chrono::milliseconds(200);
constexpr std::size_t kMostDrained = 1 << 20;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path as the routes match it: "%XX" decoded, "+" kept (it is a plus in
// a path); a malformed escape stays as it was.
std::string DecodedPath(std::string_view target) {
    // The query is cut off before decoding, so a "%3F" in the path becomes a "?" that stays part
    // of it.
    std::string_view path = target.substr(0, target.find('?'));
    std::string decoded;
    decoded.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        int high, low;
        // In "/a%20b" the "%" is at 2 and 2 + 2 < 6, so both digits exist; 2 * 16 + 0 gives a
        // space and i moves on to the "b". Decoding happens once: "%2520" becomes "%20".
        if (path[i] == '%' && i + 2 < path.size() && (high = HexDigit(path[i + 1])) >= 0 &&
            (low = HexDigit(path[i + 2])) >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += path[i];
        }
    }
    return decoded;
}

RouteResponse Overloaded() {
    RouteResponse response;
    response.status = 503;
    response.SetContent(R"({"code":"serverError","data":""})", "application/json");
    response.SetHeader("Retry-After", "1");
    return response;
}

}  // namespace

HttpConnection::HttpConnection(HttpServer& server, IoLoop& loop, asio::ip::tcp::socket socket, std::string address)
    : server_(server), loop_(loop), stream_(std::move(socket)), address_(std::move(address)), holdBack_(loop.context) {}

// The place taken by TryAdmit() goes back here and not in Close(), so a connection counts until
// its last handler or task lets go. That can happen on a worker's thread or while the loop is
// being destroyed, so the loop's map is left alone here.
HttpConnection::~HttpConnection() {
    server_.limits().Release(address_);
}

// Registering comes before the check. stopping() turns true before StopLoop() is posted, so a
// connection that starts late is either found in the map or sees the flag here.
void HttpConnection::Start() {
    loop_.connections[this] = weak_from_this();
    if (server_.stopping()) return Close();
    AwaitRequest();
}

void HttpConnection::StopFromLoop() {
    switch (state_) {
        case State::Idle:
        case State::Reading:
        case State::Lingering:
            Close();
            break;
        case State::Writing:
            stream_.expires_after(kLingerWhileStopping);
            break;
        case State::Handling:
            // An answer held back goes out now; one being made, when done.
            holdBack_.cancel();
            break;
        case State::Closed:
            break;
    }
}

void HttpConnection::AwaitRequest() {
    state_ = State::Idle;
    if (buffer_.size() > 0) return ReadRequest();
    // Waiting for the first byte is idling; from it on the request's own
    // deadline runs.
    stream_.expires_after(server_.options().idleTimeout);
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
        if (self->state_ == State::Closed) return;
        if (ec) return self->Close();
        self->buffer_.commit(n);
        self->ReadRequest();
    });
}

void HttpConnection::ReadRequest() {
    state_ = State::Reading;
    // A parser serves one message, so each request gets a new one. The deadline set below covers
    // all reads of the request together; bytes trickling in do not extend it.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(server_.options().maxHeadBytes));
    parser_->body_limit(server_.options().maxBodyBytes);
    stream_.expires_after(server_.options().requestTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRequest(ec); });
}

void HttpConnection::OnRequest(beast::error_code ec) {
    if (state_ == State::Closed) return;
    if (ec == http::error::body_limit)
        return Refuse(413, fmt::format("body over {} bytes", server_.options().maxBodyBytes));
    if (ec == http::error::header_limit) {
        // A request line that does not end within the limit is a long address.
        std::string_view seen(static_cast<const char*>(buffer_.data().data()), buffer_.size());
        bool lineEnded = seen.find("\r\n") != std::string_view::npos;
        return Refuse(lineEnded ? 431 : 414, fmt::format("head over {} bytes", server_.options().maxHeadBytes));
    }
    // Errors of the HTTP parser's own category get a 400; timeouts and socket errors belong to
    // other categories. end_of_stream (closed between requests) and partial_message (closed in the
    // middle of one) are in it too, so they are excluded by name.
    if (ec && &ec.category() == &http::make_error_code(http::error::bad_target).category() &&
        ec != http::error::end_of_stream && ec != http::error::partial_message)
        return Refuse(400, "malformed HTTP (" + ec.message() + ")");
    // The peer hung up, or the deadline passed: nothing to answer.
    if (ec) return Close();

    const auto& message = parser_->get();
    // Kept in members because Dispatch() drops the parser before Answer() needs them.
    version_ = message.version();
    keepAlive_ = message.keep_alive();
    Dispatch();
}

void HttpConnection::Dispatch() {
    const auto& message = parser_->get();
    RouteRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    request.path = DecodedPath(request.target);
    request.clientAddress = address_;
    request.body = message.body();
    parser_.reset();

    state_ = State::Handling;
    // The handler's time is not the client's: no deadline until the answer.
    stream_.expires_never();
    auto self = shared_from_this();
    // The loop must outlive the task, so the answer can be written.
    auto work = asio::make_work_guard(loop_.context);
    WorkerPool::Task task{
        [self, work, request = std::move(request)]() mutable {
            RouteResponse response = self->server_.Respond(request);
            asio::post(self->loop_.context,
                       [self, response = std::move(response)]() mutable { self->Answer(std::move(response), false); });
        },
        [self, work] { asio::post(self->loop_.context, [self] { self->Answer(Overloaded(), true); }); },
    };
    // A refused task is destroyed with neither callback run, so the answer is given here. A full
    // queue alone does not close the connection; a stop does.
    if (!server_.pool().TrySubmit(std::move(task))) {
        if (!server_.stopping()) server_.WarnSometimes("request refused: every worker busy and the queue full -> 503");
        Answer(Overloaded(), server_.stopping());
    }
}

void HttpConnection::Refuse(int status, const std::string& why) {
    server_.WarnSometimes(fmt::format("request refused: {} -> {}", why, status));
    RouteResponse response;
    response.status = status;
    response.SetContent(status == 413 ? "request too large" : "bad request", "text/plain");
    // What is left of the request cannot be told from the next one.
    Answer(std::move(response), true);
}

void HttpConnection::Answer(RouteResponse response, bool close) {
    if (state_ == State::Closed) return;
    if (response.holdBack.count() > 0 && !server_.stopping()) {
        // Still "handling" while it waits: a stop sends it at once.
        holdBack_.expires_after(std::exchange(response.holdBack, {}));
        holdBack_.async_wait([self = shared_from_this(), response = std::move(response),
                              close](beast::error_code) mutable { self->Answer(std::move(response), close); });
        return;
    }
    state_ = State::Writing;
    const bool keep = keepAlive_ && !close && !server_.stopping();
    // The message lives in a member because async_write() only refers to it: it must stay until
    // the completion handler resets it.
    auto& out = response_.emplace(static_cast<http::status>(response.status), version_);
    if (!response.contentType.empty()) out.set(http::field::content_type, response.contentType);
    for (auto& [name, value] : response.headers) out.insert(name, value);
    out.body() = std::move(response.body);
    out.keep_alive(keep);
    out.prepare_payload();
    stream_.expires_after(server_.stopping() ? std::chrono::milliseconds(kLingerWhileStopping)
                                             : server_.options().requestTimeout);
    http::async_write(stream_, out, [self = shared_from_this(), keep](beast::error_code ec, std::size_t) {
        if (self->state_ == State::Closed) return;
        self->response_.reset();
        if (ec) return self->Close();
        if (!keep) return self->Linger();
        if (self->server_.stopping()) return self->Close();
        self->AwaitRequest();
    });
}

// Closing while unread bytes remain can make TCP send a reset, and the client may then lose the
// answer. So only the sending side is shut, and what still arrives is read and thrown away until
// the peer closes, the deadline passes or more than kMostDrained has come.
void HttpConnection::Linger() {
    // Each read comes back through here, but the deadline is set on the first pass only, so a
    // client that keeps sending cannot stretch it.
    if (state_ != State::Lingering) {
        state_ = State::Lingering;
        beast::error_code ignored;
        stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        stream_.expires_after(server_.stopping() ? std::chrono::milliseconds(kLingerWhileStopping)
                                                 : std::chrono::milliseconds(kLinger));
    }
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(16384), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
        if (self->state_ == State::Closed) return;
        self->drained_ += n;
        if (ec || self->drained_ > kMostDrained) return self->Close();
        self->Linger();
    });
}

// Harmless to call twice. state_ changes first because closing the stream makes pending operations
// complete with an error, and their handlers must find Closed. It has to run on the loop's thread,
// since it edits loop_.connections.
void HttpConnection::Close() {
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.close();
    loop_.connections.erase(this);
}
