// The HTTP layer's own rules, seen from a plain socket: a request must
// arrive whole within its deadline however its bytes are paced, a kept-alive
// connection may idle only so long, and connections over the per-address
// limit are closed before anything is read.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "server/support/ServerFixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Short limits keep the tests quick. The checks allow 50 ms below them for timing differences and
// far more above them for a busy machine.
constexpr int kRequestTimeoutMs = 400;
constexpr int kIdleTimeoutMs = 300;

ServerSettings TightSettings() {
    ServerSettings s = TestServerSettings();
    s.request_timeout_ms = kRequestTimeoutMs;
    s.idle_timeout_ms = kIdleTimeoutMs;
    // The tests all connect from the loopback address, so their sockets count against one limit of
    // three.
    s.max_connections_per_address = 3;
    return s;
}

// A bare TCP client that knows nothing of HTTP, so a test decides when each byte is sent and sees
// when the server hangs up. It owns its descriptor, and destroying it closes the connection.
class Socket {
public:
    explicit Socket(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Socket() { ::close(fd_); }

    bool connected() const { return connected_; }
    // MSG_NOSIGNAL matters because the server may already have closed the connection: the write
    // then returns an error instead of ending the test process with SIGPIPE.
    bool Send(const std::string& bytes) { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0; }
    // What arrives within `wait`; `closed` once the server has hung up.
    std::string Read(milliseconds wait) {
        std::string got;
        pollfd ready{fd_, POLLIN, 0};
        auto end = Clock::now() + wait;
        // The time left is worked out anew on each pass, so several small reads together stay
        // within `wait`. It is held at zero or above because a negative time-out makes poll wait
        // without end.
        while (!closed && ::poll(&ready, 1,
                                 static_cast<int>(std::max<long>(
                                     0, std::chrono::duration_cast<milliseconds>(end - Clock::now()).count()))) > 0) {
            char chunk[4096];
            ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            // Zero means the server closed in good order, a negative value an error such as a
            // reset; both count as closed.
            if (n <= 0) {
                closed = true;
                break;
            }
            got.append(chunk, static_cast<std::size_t>(n));
            // Returns at the end of a response's head and does not sit out the whole wait. The
            // body may still be on its way, so a caller that needs it reads again.
            if (got.find("\r\n\r\n") != std::string::npos && wait > milliseconds(0)) break;
        }
        return got;
    }
    bool closed = false;

private:
    int fd_;
    bool connected_ = false;
};

class HttpLayerTest : public ServerFixture {
protected:
    HttpLayerTest() : ServerFixture(TightSettings()) {}
};

struct SlowCase {
    const char* name;
    std::string first;  // sent at once
    char dribble;       // then one of these every 50 ms
};
void PrintTo(const SlowCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpDeadlineTest : public HttpLayerTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(HttpDeadlineTest, ARequestPacedByteByByteIsCutOffAtItsDeadline) {
    Socket socket(server->port());
    ASSERT_TRUE(socket.connected());
    auto started = Clock::now();
    ASSERT_TRUE(socket.Send(GetParam().first));
    // Every byte comes far sooner than any per-read time-out would allow.
    while (!socket.closed && Clock::now() - started < std::chrono::seconds(5)) {
        // The result is ignored: the send fails once the server has hung up, and the Read that
        // follows notices the closing and ends the loop.
        socket.Send(std::string(1, GetParam().dribble));
        // Also serves as the pause between two bytes. At this pace the body of 5000 bytes would
        // take about 250 seconds, so only the deadline can end it.
        socket.Read(milliseconds(50));
    }
    auto elapsed = std::chrono::duration_cast<milliseconds>(Clock::now() - started).count();
    EXPECT_TRUE(socket.closed);
    // At least 350 ms shows that the request was not cut off early. The upper bound of 3 seconds
    // lies below the loop's own 5, so running out of the loop cannot pass for a deadline.
    EXPECT_GE(elapsed, kRequestTimeoutMs - 50);
    EXPECT_LT(elapsed, 3000);
    // The server goes on answering others.
    Socket other(server->port());
    ASSERT_TRUE(other.Send("GET /ip HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_NE(other.Read(milliseconds(2000)).find("HTTP/1.1 200"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Pacing, HttpDeadlineTest,
    ::testing::Values(SlowCase{"head", "GET /ip HTTP/1.1\r\nHost: x\r\nX-Slow: ", 'a'},
                      SlowCase{"body", "POST /Authenticate HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\n", 'a'},
                      SlowCase{"request line", "G", 'E'}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in parameter names, so the one
        // with a space is replaced.
        return std::string(info.param.name) == "request line" ? std::string("requestLine")
                                                              : std::string(info.param.name);
    });

TEST_F(HttpLayerTest, AKeptAliveConnectionIsClosedAfterItsIdleTime) {
    Socket socket(server->port());
    ASSERT_TRUE(socket.Send("GET /ip HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_NE(socket.Read(milliseconds(2000)).find("HTTP/1.1 200"), std::string::npos);
    // The answer alone must not end the connection, or the time measured next would not be idle
    // time.
    ASSERT_FALSE(socket.closed);
    auto answered = Clock::now();
    // Nothing more is sent, so this waits until the server closes the connection or 3 seconds have
    // passed.
    socket.Read(milliseconds(3000));
    auto idle = std::chrono::duration_cast<milliseconds>(Clock::now() - answered).count();
    EXPECT_TRUE(socket.closed);
    EXPECT_GE(idle, kIdleTimeoutMs - 50);
    EXPECT_LT(idle, 2500);
}

TEST_F(HttpLayerTest, PipelinedRequestsAreAnsweredInOrder) {
    Socket socket(server->port());
    // All three requests leave in one write, before any answer is read. The last asks for the
    // connection to be closed, which is what ends the reading loop below.
    ASSERT_TRUE(
        socket.Send("GET /ip HTTP/1.1\r\nHost: x\r\n\r\n"
                    "GET /no/such/path HTTP/1.1\r\nHost: x\r\n\r\n"
                    "GET /Authenticate?intent=Nope HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    std::string all;
    while (!socket.closed) all += socket.Read(milliseconds(2000));
    // The blank line is part of the search so that the address is found as the body of the /ip
    // answer and not in some header.
    std::size_t ip = all.find("\r\n\r\n127.0.0.1");
    std::size_t missing = all.find("404 Not Found");
    std::size_t refused = all.find(R"({"code":"invalidRequest","data":""})");
    ASSERT_NE(ip, std::string::npos) << all;
    ASSERT_NE(missing, std::string::npos) << all;
    ASSERT_NE(refused, std::string::npos) << all;
    EXPECT_LT(ip, missing);
    EXPECT_LT(missing, refused);
}

TEST_F(HttpLayerTest, ConnectionsOverTheAddressLimitAreClosedAtOnce) {
    // Held by pointer so that each descriptor keeps a single owner: a Socket copied as the vector
    // grows would close the connection when the old one is destroyed.
    std::vector<std::unique_ptr<Socket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<Socket>(server->port()));
        ASSERT_TRUE(held.back()->connected());
    }
    // Let the server count them before the next one knocks.
    std::this_thread::sleep_for(milliseconds(100));
    // Neither connecting nor sending is asserted here, since the system may accept the connection
    // before the server closes it. What counts is that no byte comes back, not even an error
    // answer.
    Socket over(server->port());
    over.Send("GET /ip HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(over.Read(milliseconds(1000)), "");
    EXPECT_TRUE(over.closed);

    // Gives one place back, so the next socket is the third again. The pause lets the server
    // notice the closing first.
    held.pop_back();
    std::this_thread::sleep_for(milliseconds(100));
    Socket next(server->port());
    ASSERT_TRUE(next.Send("GET /ip HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_NE(next.Read(milliseconds(2000)).find("HTTP/1.1 200"), std::string::npos);
}

}  // namespace
