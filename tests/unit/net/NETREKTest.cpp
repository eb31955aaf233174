/*
 * Tests the HTTP runner component in two settings: with scripted exchanges, where the test decides
 * when and in which order answers come, and with a local server reached through libcurl. A request
 * goes out as the address plus the encoded arguments; the body comes back in fetch and, unless
 * custom handling is on, is parsed into the record r. Results are delivered between frames, so a
 * test answers an exchange and then runs a frame before it looks. Other tests cover failures,
 * overlapping requests, destroyed owners and Take, which hands over body and record and clears
 * both.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "net/NETREK.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/http/CurlHttp.h"
#include "support/FakePlatform.h"
#include "support/TestHttpServer.h"

namespace {

constexpr const char* kEndpoint = "http://127.0.0.1:8340/Authenticate";

// Handles its page's runner the way every owner does: look each frame, then clear.
class Owner final : public Component {
    QM_COMPONENT(Owner)
public:
    void Update() override {
        // Frames without a response are recorded too, as empty strings, so the position in the
        // list tells in which frame a body was seen.
        seen.push_back(runner->fetch);
        runner->fetch.clear();
    }
    // Not owned, and read in each Update without a check, so it must be set before the first frame
    // that runs this component.
    NETREK* runner = nullptr;
    std::vector<std::string> seen;
};

// A page with one runner, on the fake platform's scripted HTTP.
class NETREKTest : public ::testing::Test {
protected:
    NETREKTest() {
        auto root = std::make_unique<Node>("page");
        // The pointer is taken before the node is handed to the engine and stays usable, because
        // the move transfers ownership and leaves the node where it is.
        runner = &root->AddComponent<NETREK>();
        page = &engine.Instantiate(std::move(root), Layer::Page);
        // One frame passes before the test body, so the requests are made from a page that has
        // already run.
        Frame();
    }
    void Frame() { StepFrames(engine, fake.clock); }
    // Answers exchange `index` and lets the frame loop deliver it.
    void Answer(std::size_t index, long status, std::string body) {
        fake.http.Respond(index, status, std::move(body));
        Frame();
    }
    // Puts the level letter before the text, as in "D POST || ...", so one comparison covers
    // level, wording, order and number of lines.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        for (auto& l : fake.log.lines) lines.push_back(std::string(1, l.level) + " " + l.text);
        return lines;
    }

    FakePlatform fake;
    // Declared after the fake platform it is built on, and so destroyed before it.
    Engine engine{fake.platform};
    Node* page = nullptr;
    NETREK* runner = nullptr;
};

// One call on a fresh runner and what it must leave behind: the escaped address on the wire, the
// unescaped text in args, and a trace without any arguments.
struct SendCase {
    const char* name;
    std::function<void(NETREK&)> act;
    HttpMethod method;
    std::string wireUrl;
    std::string args;   // the runner's `args` afterwards
    std::string trace;  // the only log line
};

void PrintTo(const SendCase& c, std::ostream* os) {
    *os << c.name;
}

class NETREKSend : public NETREKTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(NETREKSend, SendsTheEncodedQueryAndTracesOnlyTheAddress) {
    GetParam().act(*runner);
    ASSERT_EQ(fake.http.exchanges.size(), 1u);
    EXPECT_EQ(fake.http.last().request.method, GetParam().method);
    EXPECT_EQ(fake.http.last().request.url, GetParam().wireUrl);
    EXPECT_EQ(runner->args, GetParam().args);
    // Comparing the whole log proves that there is one line and that no argument follows the
    // address in it.
    EXPECT_EQ(LogLines(), std::vector<std::string>{"D " + GetParam().trace});
    // The exchange has been started but not answered, so sending alone must not touch fetch.
    EXPECT_TRUE(runner->fetch.empty());
}

// The same arguments appear in two spellings: wireUrl has the values escaped, while args keeps
// them as given. The trace stops before the first "?", so an address that brings its own query is
// logged without it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NETREKSend,
    ::testing::Values(
        SendCase{"PostWithList",
                 [](NETREK& n) {
                     // On the wire the value "tok+en/==" becomes "tok%2Ben%2F%3D%3D", while the
                     // "=" between key and value stays as it is.
                     n.POST(kEndpoint, {"intent=CheckUpdates", "userId=17", "token=tok+en/=="});
                 },
                 HttpMethod::Post, std::string(kEndpoint) + "?intent=CheckUpdates&userId=17&token=tok%2Ben%2F%3D%3D",
                 "intent=CheckUpdates&userId=17&token=tok+en/==", std::string("POST || ") + kEndpoint},
        SendCase{"GetWithList",
                 [](NETREK& n) {
                     // The "&" inside the value has to become "%26", or the receiver would split
                     // it into a further argument; the space becomes "%20".
                     n.GET(kEndpoint, {"intent=test", "accessCode=a b&c"});
                 },
                 HttpMethod::Get, std::string(kEndpoint) + "?intent=test&accessCode=a%20b%26c",
                 "intent=test&accessCode=a b&c", std::string("GET || ") + kEndpoint},
        SendCase{"OneArgumentHasNoAmpersand", [](NETREK& n) { n.POST(kEndpoint, {"intent=GetGiveawayListings"}); },
                 HttpMethod::Post, std::string(kEndpoint) + "?intent=GetGiveawayListings", "intent=GetGiveawayListings",
                 std::string("POST || ") + kEndpoint},
        SendCase{"EmptyListSendsTheBareQueryMark", [](NETREK& n) { n.POST(kEndpoint, {}); }, HttpMethod::Post,
                 std::string(kEndpoint) + "?", "", std::string("POST || ") + kEndpoint},
        SendCase{"GetWithoutListOnAFreshRunner", [](NETREK& n) { n.GET("http://127.0.0.1:8340/ip"); }, HttpMethod::Get,
                 "http://127.0.0.1:8340/ip?", "", "GET || http://127.0.0.1:8340/ip"},
        SendCase{"AddressWithItsOwnQueryIsTracedWithoutIt",
                 [](NETREK& n) { n.GET("http://127.0.0.1:8340/conv?sub=1", {"intent=ZelvoraConversionAppend"}); },
                 HttpMethod::Get, "http://127.0.0.1:8340/conv?sub=1?intent=ZelvoraConversionAppend",
                 "intent=ZelvoraConversionAppend", "GET || http://127.0.0.1:8340/conv"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NETREKTest, WithoutAListTheLastListIsSentAgain) {
    runner->POST(kEndpoint, {"intent=WelcomeReward", "token=a+b"});
    // A call without a list leaves args alone, so the arguments of the first POST go to the new
    // address, and then once more with GET.
    runner->POST("http://127.0.0.1:8340/Other");
    runner->GET("http://127.0.0.1:8340/Third");
    ASSERT_EQ(fake.http.exchanges.size(), 3u);
    EXPECT_EQ(fake.http.exchanges[1].request.url, "http://127.0.0.1:8340/Other?intent=WelcomeReward&token=a%2Bb");
    EXPECT_EQ(fake.http.exchanges[2].request.method, HttpMethod::Get);
    EXPECT_EQ(fake.http.exchanges[2].request.url, "http://127.0.0.1:8340/Third?intent=WelcomeReward&token=a%2Bb");
    EXPECT_EQ(runner->url, "http://127.0.0.1:8340/Third");
    EXPECT_EQ(runner->args, "intent=WelcomeReward&token=a+b");

    // An owner that writes `args` itself sends what it wrote.
    runner->args = "intent=GetPurchases&token=x y";
    runner->POST(kEndpoint);
    EXPECT_EQ(fake.http.last().request.url, std::string(kEndpoint) + "?intent=GetPurchases&token=x%20y");
    // Goes through the lines of all four requests, so neither repeated nor hand-written arguments
    // may show up in the log.
    for (auto& line : fake.log.lines) {
        EXPECT_EQ(line.text.find("token"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find('?'), std::string::npos) << line.text;
    }
}

TEST_F(NETREKTest, FormQueryArgsJoinsInOrderWithoutEscaping) {
    runner->FormQueryArgs({});
    EXPECT_EQ(runner->args, "");
    runner->FormQueryArgs({"a=1"});
    EXPECT_EQ(runner->args, "a=1");
    runner->FormQueryArgs({"b=2", "a=x+y=", "c=&"});
    EXPECT_EQ(runner->args, "b=2&a=x+y=&c=&");
    // FormQueryArgs only fills args; nothing is sent until GET or POST is called.
    EXPECT_TRUE(fake.http.exchanges.empty());
    runner->GET(kEndpoint);
    // The first "=" of an argument separates key from value and later ones are escaped: "a=x+y="
    // becomes "a=x%2By%3D", and "c=&" becomes "c=%26".
    EXPECT_EQ(fake.http.last().request.url, std::string(kEndpoint) + "?b=2&a=x%2By%3D&c=%26");
}

// One answer and the state it must leave in the runner. The body always ends up in fetch; the
// cases differ in what happens to the record.
struct ResponseCase {
    const char* name;
    // Copied to customResponseHandling, which makes the runner store the body without parsing it.
    bool custom;
    long status;
    std::string body;
    std::string fetch;  // afterwards
    NETREK::Response r;
    bool logsParseFailure;
};

void PrintTo(const ResponseCase& c, std::ostream* os) {
    *os << c.name;
}

class NETREKResponse : public NETREKTest, public ::testing::WithParamInterface<ResponseCase> {};

TEST_P(NETREKResponse, StoresTheBodyAndTheRecord) {
    const auto& c = GetParam();
    runner->customResponseHandling = c.custom;
    // A recognisable old record lets the test tell "kept as it was" from "emptied" and from
    // "replaced".
    runner->r = {"previous", "old"};
    runner->POST(kEndpoint, {"intent=CheckUpdates"});
    Frame();
    EXPECT_TRUE(runner->fetch.empty()) << "nothing before the exchange completes";
    Answer(0, c.status, c.body);
    EXPECT_EQ(runner->fetch, c.fetch);
    EXPECT_EQ(runner->r.code, c.r.code);
    EXPECT_EQ(runner->r.data, c.r.data);

    // One line is the trace of the POST; the second one appears when the body could not be read as
    // a record.
    ASSERT_EQ(fake.log.lines.size(), c.logsParseFailure ? 2u : 1u);
    for (auto& line : fake.log.lines) {
        // An empty string is found at position 0 of any text, so for an empty body this check
        // would fail on every line.
        if (!c.body.empty()) {
            EXPECT_EQ(line.text.find(c.body), std::string::npos) << "the body is never logged";
        }
        EXPECT_EQ(line.text.find("intent"), std::string::npos);
    }
}

// Must stay equal to the record the test puts in place before sending, as it stands for
// "unchanged" in the cases below.
const NETREK::Response kPrevious{"previous", "old"};

// A JSON object replaces the record whatever the HTTP status: member names match regardless of
// case, unknown members are ignored and missing ones become empty. Text that is not an object
// keeps the old record and logs a failure, while an empty body empties the record and logs
// nothing. With custom handling the record is left alone even if the body would parse.
INSTANTIATE_TEST_SUITE_P(
    Cases, NETREKResponse,
    ::testing::Values(
        ResponseCase{"Json",
                     false,
                     200,
                     R"({"code":"loginSuccess","data":"token:abc,userId:5"})",
                     R"({"code":"loginSuccess","data":"token:abc,userId:5"})",
                     {"loginSuccess", "token:abc,userId:5"},
                     false},
        ResponseCase{"ServerErrorWithJsonIsDeliveredLikeOk",
                     false,
                     500,
                     R"({"code":"invalidToken","data":""})",
                     R"({"code":"invalidToken","data":""})",
                     {"invalidToken", ""},
                     false},
        ResponseCase{"ExtraAndMissingMembers",
                     false,
                     200,
                     R"({"CODE":"ok","extra":[1,2]})",
                     R"({"CODE":"ok","extra":[1,2]})",
                     {"ok", ""},
                     false},
        ResponseCase{"NotJsonKeepsThePreviousRecord", false, 502, "<html>Bad gateway zqx</html>",
                     "<html>Bad gateway zqx</html>", kPrevious, true},
        ResponseCase{"JsonArrayIsNotARecord", false, 200, R"([{"code":"x"}])", R"([{"code":"x"}])", kPrevious, true},
        ResponseCase{"EmptyBodyEmptiesTheRecord", false, 200, "", "", {}, false},
        ResponseCase{"CustomHandlingDoesNotParse", true, 200, R"({"code":"loginSuccess","data":"d"})",
                     R"({"code":"loginSuccess","data":"d"})", kPrevious, false},
        ResponseCase{"CustomHandlingKeepsRawText", true, 200, "203.0.113.7", "203.0.113.7", kPrevious, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NETREKTest, NetworkFailureIsLoggedAndChangesNothing) {
    runner->r = {"previous", "old"};
    runner->POST(kEndpoint, {"intent=CheckUpdates", "token=tok"});
    // The exchange ends without any HTTP response, unlike a status of 500, whose body would be
    // delivered.
    fake.http.FailNetwork(0, "Could not connect to server");
    Frame();
    EXPECT_TRUE(runner->fetch.empty());
    EXPECT_EQ(runner->r.code, "previous");
    EXPECT_EQ(runner->r.data, "old");
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{std::string("D POST || ") + kEndpoint, "D Could not connect to server"}));

    // An unhandled body stays until the owner clears it; a later failure does not clear it.
    runner->POST(kEndpoint);
    Answer(1, 200, R"({"code":"a","data":"1"})");
    runner->POST(kEndpoint);
    // This is the third exchange of the test, so its index is 2. The body and record of the second
    // must survive its failure.
    fake.http.FailNetwork(2, "timed out");
    Frame();
    EXPECT_EQ(runner->fetch, R"({"code":"a","data":"1"})");
    EXPECT_EQ(runner->r.code, "a");
}

TEST_F(NETREKTest, SeveralTasksLastToCompleteWins) {
    runner->POST(kEndpoint, {"intent=CheckUpdates"});
    runner->POST(kEndpoint, {"intent=GetTransactions"});
    // Answers the second request first. The runner does not tie results to the order of sending,
    // so the reply to the first request then overwrites this one.
    Answer(1, 200, R"({"code":"transactions","data":"[]"})");
    EXPECT_EQ(runner->r.code, "transactions");
    Answer(0, 200, R"({"code":"updates","data":"x"})");
    EXPECT_EQ(runner->fetch, R"({"code":"updates","data":"x"})");
    EXPECT_EQ(runner->r.code, "updates");

    // Both in one delivery: the later completion is the one left.
    runner->POST(kEndpoint, {"intent=A"});
    runner->POST(kEndpoint, {"intent=B"});
    // Exchange 3 ends before exchange 2 and both wait for the same frame. Delivery follows the
    // order of completion, so "a" from exchange 2 is what remains.
    fake.http.Respond(3, 200, R"({"code":"b"})");
    fake.http.Respond(2, 200, R"({"code":"a"})");
    Frame();
    EXPECT_EQ(runner->r.code, "a");
}

TEST_F(NETREKTest, DestroyingTheOwnerCancelsTheExchange) {
    runner->POST(kEndpoint, {"intent=CheckUpdates"});
    runner->GET(kEndpoint, {"intent=test"});
    // Destroying the page takes its runner along; the next frame carries it out, and both open
    // exchanges must then be marked as cancelled.
    engine.Destroy(*page);
    Frame();
    ASSERT_EQ(fake.http.exchanges.size(), 2u);
    EXPECT_TRUE(fake.http.exchanges[0].cancelled);
    EXPECT_TRUE(fake.http.exchanges[1].cancelled);
    Answer(0, 200, R"({"code":"late"})");  // dropped by the HTTP layer, and never reaches freed memory
    EXPECT_FALSE(fake.http.exchanges[0].finished);
}

TEST_F(NETREKTest, ACompletionQueuedForADestroyedOwnerIsDropped) {
    // A runner on a popup shows that only the dead one loses its response.
    auto other = std::make_unique<Node>("popup");
    NETREK& survivor = other->AddComponent<NETREK>();
    engine.Instantiate(std::move(other), Layer::Popup);
    runner->POST(kEndpoint, {"intent=A"});
    survivor.POST(kEndpoint, {"intent=B"});
    // Both results are ready before the page is destroyed, so cancelling the exchange can no
    // longer stop the first one; it has to be dropped at delivery.
    fake.http.Respond(0, 200, R"({"code":"a"})");
    fake.http.Respond(1, 200, R"({"code":"b"})");
    fake.http.Poll();  // both exchanges end; their results wait for the engine's delivery
    engine.Destroy(*page);
    Frame();  // the page goes at the end of the frame, before delivery
    // The popup's runner still gets its answer, which shows that delivery took place and that the
    // dead runner's result did not hold it up.
    EXPECT_EQ(survivor.r.code, "b");
    EXPECT_EQ(survivor.fetch, R"({"code":"b"})");
    EXPECT_TRUE(engine.Roots(Layer::Page).empty());
}

TEST_F(NETREKTest, CompletionsArriveBetweenFramesNeverDuringAStep) {
    Owner& owner = page->AddComponent<Owner>();
    owner.runner = runner;
    // This frame gives the first empty entry, and the runner pointer has been set just before it.
    Frame();
    runner->POST(kEndpoint, {"intent=A"});
    fake.http.Respond(0, 200, R"({"code":"a"})");
    Frame();  // delivered after this frame's steps
    Frame();  // seen and cleared here
    Frame();
    // Four frames give four entries. The answer was ready before the second frame but is seen in
    // the third, and the fourth is empty because the owner cleared fetch.
    EXPECT_EQ(owner.seen, (std::vector<std::string>{"", "", R"({"code":"a"})", ""}));
}

// --- against a real server, through the libcurl client ------------------------

class NETREKWire : public ::testing::Test {
protected:
    NETREKWire() {
        auto root = std::make_unique<Node>("page");
        runner = &root->AddComponent<NETREK>();
        page = &engine.Instantiate(std::move(root), Layer::Page);
        // The waiting loops of some tests rely on this old value: they run frames until the code
        // is no longer "previous".
        runner->r = {"previous", "old"};
        // The handler runs on one of the server's threads, which is why seenValue is guarded by
        // the mutex and status is atomic.
        server.Post("/Authenticate", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex);
                // httplib has already decoded the query, so this is the value as a receiver would
                // see it.
                seenValue = request.get_param_value("v");
            }
            response.status = status;
            response.set_content(body, "application/json");
        });
    }
    // Runs frames, as the app does, until `done` holds; false after `seconds`.
    bool FramesUntil(const std::function<bool()>& done, double seconds = 10) {
        // The limit is measured in real time, because the answers come from real threads and
        // sockets and not from the fake clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine.RunFrame(1.0f / 60.0f);
            // A short pause between frames leaves processor time to the server and transfer
            // threads; the step given to the engine stays at 1/60 second whatever the pause.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void RunFramesFor(double seconds) {
        // The condition never holds, so the loop runs for the full time. The false it returns is
        // expected and ignored.
        FramesUntil([] { return false; }, seconds);
    }
    std::string Endpoint() const { return server.baseUrl() + "/Authenticate"; }
    // Log lines serve as the signal for failures, which change neither fetch nor the record: the
    // first line is the trace, the second the error.
    bool Logged(std::size_t lines) const { return fake.log.lines.size() >= lines; }

    // The handlers' state outlives the server, whose threads read it.
    std::mutex mutex;
    std::string seenValue;
    // Atomic because the test writes it and a server thread reads it.
    std::atomic<long> status = 200;
    std::string body;  // set before the request starts
    TestHttpServer server;
    FakePlatform fake;
    CurlHttp curl{fake.log};
    // The same services as in the fake platform except for HTTP, where the libcurl client takes
    // the place of the scripted one.
    Platform platform{fake.clock,       curl,           fake.pictures, fake.storage, fake.fileWriter, fake.device,
                      fake.adMediation, fake.bannerAds, fake.log,      fake.culture, fake.settings};
    // Declared after the platform and the client, so it is destroyed first, while what it was
    // built on still exists.
    Engine engine{platform};
    Node* page = nullptr;
    NETREK* runner = nullptr;
};

struct WireCase {
    const char* name;
    long status;
    std::string body;
    NETREK::Response r;  // afterwards; fetch is always the body
};

void PrintTo(const WireCase& c, std::ostream* os) {
    *os << c.name;
}

class NETREKWireResponse : public NETREKWire, public ::testing::WithParamInterface<WireCase> {};

TEST_P(NETREKWireResponse, DeliversTheBodyWhateverTheStatus) {
    status = GetParam().status;
    body = GetParam().body;
    runner->POST(Endpoint(), {"intent=CheckUpdates", "v=1"});
    // Waits for the record and not for fetch: an empty body leaves fetch empty but does empty the
    // record, so this condition works for all three cases.
    ASSERT_TRUE(FramesUntil([&] { return runner->r.code != "previous"; })) << "no response";
    EXPECT_EQ(runner->fetch, GetParam().body);
    EXPECT_EQ(runner->r.code, GetParam().r.code);
    EXPECT_EQ(runner->r.data, GetParam().r.data);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/Authenticate?intent=CheckUpdates&v=1");
    // The arguments of a POST travel in the address, and the request body stays empty.
    EXPECT_EQ(requests[0].body, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, NETREKWireResponse,
                         ::testing::Values(WireCase{"Ok",
                                                    200,
                                                    R"({"code":"loginSuccess","data":"token:t,userId:5"})",
                                                    {"loginSuccess", "token:t,userId:5"}},
                                           WireCase{"ServerErrorLikeOk",
                                                    500,
                                                    R"({"code":"invalidToken","data":"Invalid user token"})",
                                                    {"invalidToken", "Invalid user token"}},
                                           WireCase{"EmptyBody", 200, "", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NETREKWire, NonJsonBodyArrivesInFetchAndKeepsTheRecord) {
    status = 502;
    body = "<html>bad gateway</html>";
    runner->POST(Endpoint(), {"intent=CheckUpdates"});
    // Here the wait has to look at fetch, because a body that is not JSON leaves the record at
    // "previous" for good.
    ASSERT_TRUE(FramesUntil([&] { return !runner->fetch.empty(); }));
    EXPECT_EQ(runner->fetch, "<html>bad gateway</html>");
    EXPECT_EQ(runner->r.code, "previous");
    EXPECT_EQ(runner->r.data, "old");
}

TEST_F(NETREKWire, AValueWithQueryCharactersArrivesIntact) {
    body = R"({"code":"ok","data":""})";
    // Holds characters with a meaning in a query, such as "&", "#", "+", "=" and "%", plus a space
    // and one two-byte UTF-8 letter.
    const std::string value = "&#+= %/?\xC3\xA9";
    // The key must be "v", the parameter that the server's handler stores.
    runner->POST(Endpoint(), {"intent=UsePromoCode", "v=" + value});
    ASSERT_TRUE(FramesUntil([&] { return !runner->fetch.empty(); }));
    // The handler writes seenValue on a server thread, so it is read under the same mutex.
    std::lock_guard lock(mutex);
    EXPECT_EQ(seenValue, value);
    EXPECT_EQ(runner->args, "intent=UsePromoCode&v=" + value);
}

TEST_F(NETREKWire, ConnectionRefusedIsANetworkFailure) {
    // A bound socket that does not listen: connecting to it is refused.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at zero, so the system picks a free one. Keeping the socket bound during
    // the request stops another program from listening on that port.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Asks which port was picked; it comes back in network byte order, hence the ntohs below.
    socklen_t length = sizeof address;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/Authenticate";

    runner->POST(url, {"intent=CheckUpdates", "token=tok"});
    // The result is kept instead of asserted at once, so that the socket is closed even when the
    // wait runs out.
    const bool failed = FramesUntil([&] { return Logged(2); });
    ::close(sock);
    ASSERT_TRUE(failed);
    EXPECT_EQ(fake.log.lines[0].text, "POST || " + url);
    EXPECT_EQ(fake.log.lines[1].level, 'D');
    EXPECT_FALSE(fake.log.lines[1].text.empty());
    // The token was part of the request, and the error text must not repeat it.
    EXPECT_EQ(fake.log.lines[1].text.find("tok"), std::string::npos);
    EXPECT_TRUE(runner->fetch.empty());
    EXPECT_EQ(runner->r.code, "previous");
}

TEST_F(NETREKWire, PlainHttpToAnotherHostIsRefused) {
    // The host lies in a range reserved for documentation. The runner still writes its trace
    // first, so the refusal shows as the second log line.
    runner->GET("http://192.0.2.10/Authenticate", {"intent=test", "accessCode=code"});
    ASSERT_TRUE(FramesUntil([&] { return Logged(2); }));
    EXPECT_EQ(fake.log.lines[0].text, "GET || http://192.0.2.10/Authenticate");
    EXPECT_EQ(fake.log.lines[1].text.find("code"), std::string::npos);
    // Keeps running frames for a moment, so a response that came in spite of the refusal would be
    // noticed.
    RunFramesFor(0.1);
    EXPECT_TRUE(runner->fetch.empty());
    EXPECT_EQ(runner->r.code, "previous");
}

TEST_F(NETREKWire, AnOwnerDestroyedMidRequestReceivesNothing) {
    std::promise<void> release;
    // A shared_future lets the handler wait on it through a reference from the server's thread,
    // while the test keeps the promise that ends the wait.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> answered = false;
    server.Post("/Slow", [&](const httplib::Request&, httplib::Response& response) {
        released.wait_for(std::chrono::seconds(10));  // bounded, so a failed test cannot hang the server
        response.set_content(R"({"code":"late","data":""})", "application/json");
        answered = true;
    });
    // A second runner, on a popup that stays, gets its answer from the same server.
    auto other = std::make_unique<Node>("popup");
    NETREK& survivor = other->AddComponent<NETREK>();
    engine.Instantiate(std::move(other), Layer::Popup);

    runner->POST(server.baseUrl() + "/Slow", {"intent=CheckUpdates"});
    // The page may go only once the server holds the request, or the test would cover a request
    // that was never under way.
    ASSERT_TRUE(FramesUntil([&] { return server.RequestCount() == 1; })) << "the request never reached the server";
    engine.Destroy(*page);
    // Destroying takes effect in the course of a frame; this one removes the page before the slow
    // answer is released.
    engine.RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(engine.Roots(Layer::Page).empty());
    release.set_value();

    // Set before the survivor's request starts, since the handler for the common endpoint reads it
    // on a server thread without a lock.
    body = R"({"code":"ok","data":""})";
    survivor.POST(Endpoint(), {"intent=WelcomeReward"});
    ASSERT_TRUE(FramesUntil([&] { return !survivor.fetch.empty(); }));
    // The slow handler must have finished before the final wait begins, or that wait might end
    // before the late answer even exists.
    ASSERT_TRUE(FramesUntil([&] { return answered.load(); }));
    RunFramesFor(0.2);  // a response for the dead runner would land here
    EXPECT_EQ(survivor.r.code, "ok");
    // Abandoning a request is normal operation, so it must not leave a line at error level.
    for (auto& line : fake.log.lines) EXPECT_NE(line.level, 'E') << line.text;
}

}  // namespace

namespace {

// Take() hands a response over once and leaves nothing behind, so the next
// body that is not a record cannot replay the previous status word.
TEST_F(NETREKTest, TakeHandsOverEachResponseOnceAndClearsBoth) {
    EXPECT_FALSE(runner->Take().has_value()) << "nothing has arrived";

    runner->POST(kEndpoint, {"intent=Login"});
    Answer(0, 200, R"({"code":"loginSuccess","data":"token:x"})");
    // Take moves the body and the record out together; the checks after it show that both are
    // empty in the runner and that a second call yields nothing.
    std::optional<NETREK::Captured> first = runner->Take();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->text, R"({"code":"loginSuccess","data":"token:x"})");
    EXPECT_EQ(first->record.code, "loginSuccess");
    EXPECT_EQ(first->record.data, "token:x");
    EXPECT_TRUE(runner->fetch.empty());
    EXPECT_TRUE(runner->r.code.empty());
    EXPECT_FALSE(runner->Take().has_value()) << "handed over once";

    runner->POST(kEndpoint);
    // A body that is not JSON normally leaves the record as it was. Since Take emptied it, what is
    // handed over next is an empty code and not the old "loginSuccess".
    Answer(1, 500, "<html>Internal Server Error</html>");
    std::optional<NETREK::Captured> second = runner->Take();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->text, "<html>Internal Server Error</html>");
    EXPECT_EQ(second->record.code, "") << "the earlier loginSuccess must not come back";
}

TEST_F(NETREKTest, TakeWithCustomHandlingGivesTheRawBodyAndAnEmptyRecord) {
    runner->customResponseHandling = true;
    runner->GET("http://127.0.0.1:8340/ip");
    // The body would parse as a record, so an empty code in the result shows that custom handling
    // really skipped the parsing.
    Answer(0, 200, R"({"code":"looks like a record"})");
    std::optional<NETREK::Captured> got = runner->Take();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->text, R"({"code":"looks like a record"})");
    EXPECT_TRUE(got->record.code.empty());
}

}  // namespace
