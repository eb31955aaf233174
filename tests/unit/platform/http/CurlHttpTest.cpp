#include "platform/http/CurlHttp.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "support/TestHttpServer.h"

namespace {

struct Outcome {
    int calls = 0;
    HttpResponse response;
};


class CurlHttpTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The client logs only what a test expects; the others take their lines.
        for (auto& line : log.lines) ADD_FAILURE() << "unexpected log line: " << line.text;
    }

    // The log lines so far, which the test now answers for. None may show a
    // query, a token or a body.
    std::vector<MemoryLog::Line> TakeLog() {
        std::vector<MemoryLog::Line> lines = std::move(log.lines);
        log.lines.clear();
        for (const auto& line : lines) {
            EXPECT_EQ(line.text.find('?'), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("token"), std::string::npos) << line.text;
        }
        return lines;
    }
    // Exactly one line was logged since the last look, a warning holding `text`.
    void ExpectOneWarning(const std::string& text) {
        auto lines = TakeLog();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, 'W') << lines[0].text;
        EXPECT_NE(lines[0].text.find(text), std::string::npos) << lines[0].text << "\nlacks: " << text;
    }

    void Use(CurlHttpOptions options) { http = std::make_unique<CurlHttp>(log, std::move(options)); }
    static CurlHttpOptions Limits(long maxRedirects, std::size_t maxBodyBytes) {
        CurlHttpOptions options;
        options.maxRedirects = maxRedirects;
        options.maxBodyBytes = maxBodyBytes;
        return options;
    }

    std::shared_ptr<Outcome> Begin(HttpMethod method, const std::string& url) {
        auto outcome = std::make_shared<Outcome>();
        http->Start({method, url}, [outcome](HttpResponse r) {
            ++outcome->calls;
            outcome->response = std::move(r);
        });
        EXPECT_EQ(outcome->calls, 0) << "completion ran inside Start()";
        return outcome;
    }

    HttpResponse Exchange(HttpMethod method, const std::string& url) { return Exchange(*http, method, url); }
    static HttpResponse Exchange(Http& client, HttpMethod method, const std::string& url) {
        Outcome outcome;
        client.Start({method, url}, [&outcome](HttpResponse r) {
            ++outcome.calls;
            outcome.response = std::move(r);
        });
        EXPECT_EQ(outcome.calls, 0) << "completion ran inside Start()";
        EXPECT_TRUE(PumpUntil(client, [&] { return outcome.calls > 0; })) << "no completion";
        EXPECT_EQ(outcome.calls, 1);
        return outcome.response;
    }

    std::string Url(const std::string& pathAndQuery) const { return server.baseUrl() + pathAndQuery; }

    TestHttpServer server;  // first, so clients close their connections before it stops
    MemoryLog log;
    std::unique_ptr<CurlHttp> http = std::make_unique<CurlHttp>(log);
};

TEST_F(CurlHttpTest, GetDeliversStatusAndBody) {
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"code\":\"ok\",\"data\":\"\xc3\xa9\"}", "application/json");
    });
    HttpResponse r = Exchange(HttpMethod::Get, Url("/hello?"));
    EXPECT_FALSE(r.networkFailure);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "{\"code\":\"ok\",\"data\":\"\xc3\xa9\"}");
    auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_FALSE(received[0].headers.contains("Content-Type"));
}

TEST_F(CurlHttpTest, PostCarriesAnEmptyFormBody) {
    server.Post("/Authenticate",
                [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    HttpResponse r = Exchange(HttpMethod::Post, Url("/Authenticate?intent=login&secret=abc"));
    EXPECT_EQ(r.status, 200);
    auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    const auto& request = received[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/Authenticate?intent=login&secret=abc");
    EXPECT_EQ(request.body, "");
    EXPECT_EQ(request.headers.count("Content-Type"), 1u);
    EXPECT_EQ(request.headers.find("Content-Type")->second, "application/x-www-form-urlencoded");
    EXPECT_EQ(request.headers.find("Content-Length")->second, "0");
    EXPECT_FALSE(request.headers.contains("Expect"));
}

TEST_F(CurlHttpTest, ErrorStatusesAreResponsesWithTheirBodies) {
    struct Case {
        int status;
        std::string body;
    };
    const Case cases[] = {
        {500, "{\"code\":\"invalidToken\",\"data\":\"\"}"}, {404, "not here"}, {400, ""}, {503, "busy"}};
    server.Get("/status/(\\d+)", [&](const httplib::Request& req, httplib::Response& res) {
        int status = std::stoi(req.matches[1].str());
        res.status = status;
        for (auto& c : cases)
            if (c.status == status) res.set_content(c.body, "text/plain");
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        HttpResponse r = Exchange(HttpMethod::Get, Url("/status/" + std::to_string(c.status)));
        EXPECT_FALSE(r.networkFailure);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
    }
}

TEST_F(CurlHttpTest, ConnectionRefusedIsANetworkFailure) {
    HttpResponse r = Exchange(HttpMethod::Get, "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/x?token=t");
    EXPECT_TRUE(r.networkFailure);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(r.error.find("token"), std::string::npos);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.body, "");
}

// Refused addresses fail at the very next Poll(): nothing was sent anywhere.
TEST_F(CurlHttpTest, RefusesUnsafeOrMalformedAddressesWithoutConnecting) {
    struct Case {
        std::string url;
        std::string error;
    };
    const Case cases[] = {
        {"http://192.0.2.1/Authenticate?token=t", "plain http is allowed only to loopback hosts"},
        {"http://example.com/", "plain http is allowed only to loopback hosts"},
        {"http://127.0.0.1.example.com/", "plain http is allowed only to loopback hosts"},
        {"ftp://127.0.0.1/file", "only http:// and https:// URLs are supported"},
        {"gopher://127.0.0.1/", "only http:// and https:// URLs are supported"},
        {"not a url", "malformed URL"},
        {"http://", "malformed URL"},
        {"", "malformed URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        for (auto method : {HttpMethod::Get, HttpMethod::Post}) {
            auto outcome = Begin(method, c.url);
            http->Poll();
            ASSERT_EQ(outcome->calls, 1);
            EXPECT_TRUE(outcome->response.networkFailure);
            EXPECT_NE(outcome->response.error.find(c.error), std::string::npos) << outcome->response.error;
            EXPECT_EQ(outcome->response.error.find("token"), std::string::npos);
        }
    }
}

TEST_F(CurlHttpTest, LoopbackSpellingsAreAllowedInPlainHttp) {
    server.Get("/ping", [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
    const std::string port = std::to_string(server.port());
    for (const char* host : {"localhost", "LOCALHOST", "127.1", "2130706433"}) {
        SCOPED_TRACE(host);
        HttpResponse r = Exchange(HttpMethod::Get, std::string("http://") + host + ":" + port + "/ping");
        EXPECT_FALSE(r.networkFailure) << r.error;
        EXPECT_EQ(r.body, "pong");
    }
    // Nothing listens on ::1 here, but the address is let through to a connection attempt.
    HttpResponse r = Exchange(HttpMethod::Get, "http://[::1]:" + std::to_string(ClosedLoopbackPort()) + "/");
    EXPECT_TRUE(r.networkFailure);
    EXPECT_EQ(r.error.find("loopback"), std::string::npos) << r.error;
}

TEST_F(CurlHttpTest, QueryReachesTheServerAsTyped) {
    server.Get("/q", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    struct Case {
        std::string sent;
        std::string received;
    };
    const Case cases[] = {
        {"/q?a=%2B%2F%3D%26&b=x%20y", "/q?a=%2B%2F%3D%26&b=x%20y"},
        {"/q?k=ab+c/d==&e=f@g.h&&", "/q?k=ab+c/d==&e=f@g.h&&"},
        // Bytes a URL cannot hold are encoded, nothing else.
        {"/q?s=a b&u=\xc3\xa9", "/q?s=a%20b&u=%C3%A9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        std::size_t before = server.RequestCount();
        HttpResponse r = Exchange(HttpMethod::Get, Url(c.sent));
        EXPECT_EQ(r.status, 200);
        auto received = server.Requests();
        ASSERT_EQ(received.size(), before + 1);
        EXPECT_EQ(received.back().target, c.received);
    }
}

TEST_F(CurlHttpTest, CancelledExchangesNeverComplete) {
    server.Get("/a", [](const httplib::Request&, httplib::Response& res) { res.set_content("a", "text/plain"); });

    // In flight.
    auto cancelled = Begin(HttpMethod::Get, Url("/a"));
    http->Poll();
    // Refused, so already waiting for the next Poll().
    auto refused = Begin(HttpMethod::Get, "ftp://127.0.0.1/");
    // Waiting in the same batch as the completion that cancels it.
    auto victim = std::make_shared<Outcome>();
    Http::RequestId victimId = 0;
    auto killer = std::make_shared<Outcome>();
    http->Start({HttpMethod::Get, "http://example.com/"}, [&, killer](HttpResponse) {
        ++killer->calls;
        http->Cancel(victimId);
    });
    victimId = http->Start({HttpMethod::Get, "http://example.com/"}, [victim](HttpResponse) { ++victim->calls; });

    http->Cancel(1);  // the first exchange of this client
    http->Cancel(2);
    http->Cancel(12345);  // unknown ids are ignored

    auto later = Begin(HttpMethod::Get, Url("/a"));
    ASSERT_TRUE(PumpUntil(*http, [&] { return later->calls > 0; }));
    for (int i = 0; i < 20; ++i) http->Poll();
    EXPECT_EQ(cancelled->calls, 0);
    EXPECT_EQ(refused->calls, 0);
    EXPECT_EQ(killer->calls, 1);
    EXPECT_EQ(victim->calls, 0);
    EXPECT_EQ(later->response.body, "a");
    http->Cancel(victimId);  // finished ids are ignored too
}

TEST_F(CurlHttpTest, DestroyingTheClientAbandonsItsExchanges) {
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        res.set_content("late", "text/plain");
    });
    auto inFlight = Begin(HttpMethod::Get, Url("/slow"));
    PumpUntil(
        *http, [&] { return server.RequestCount() > 0; }, 2);
    auto refused = Begin(HttpMethod::Get, "http://example.com/");
    http.reset();
    EXPECT_EQ(inFlight->calls, 0);
    EXPECT_EQ(refused->calls, 0);
}

TEST_F(CurlHttpTest, BodiesOverTheLimitFail) {
    Use(Limits(5, 1000));
    server.Get("/size/(\\d+)/(fixed|chunked)", [](const httplib::Request& req, httplib::Response& res) {
        std::size_t size = std::stoul(req.matches[1].str());
        if (req.matches[2].str() == "fixed") {
            res.set_content(std::string(size, 'x'), "text/plain");
            return;
        }
        // No length announced: the limit is found while receiving.
        res.set_chunked_content_provider("text/plain", [size](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= size) {
                sink.done();
                return true;
            }
            std::string piece(std::min<std::size_t>(100, size - offset), 'y');
            return sink.write(piece.data(), piece.size());
        });
    });
    struct Case {
        std::string path;
        bool fits;
    };
    const Case cases[] = {{"/size/1000/fixed", true},
                          {"/size/1001/fixed", false},
                          {"/size/1000/chunked", true},
                          {"/size/5000/chunked", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HttpResponse r = Exchange(HttpMethod::Get, Url(c.path));
        EXPECT_EQ(r.networkFailure, !c.fits) << r.error;
        if (c.fits) {
            EXPECT_EQ(r.body.size(), 1000u);
        } else {
            EXPECT_NE(r.error.find("larger than 1000 bytes"), std::string::npos) << r.error;
            EXPECT_EQ(r.body, "");
        }
    }
}

class CurlHttpRedirectTest : public CurlHttpTest {
protected:
    void SetUp() override {
        Use(Limits(3, 1u << 20));
        // /hop/N/CODE answers CODE towards /hop/N-1/CODE; /hop/0 is the end.
        auto hop = [](const httplib::Request& req, httplib::Response& res) {
            int left = std::stoi(req.matches[1].str());
            int code = std::stoi(req.matches[2].str());
            if (left == 0) {
                res.set_content(req.method + " " + req.target, "text/plain");
                return;
            }
            res.set_redirect("/hop/" + std::to_string(left - 1) + "/" + std::to_string(code) + "?t=1", code);
        };
        server.Get("/hop/(\\d+)/(\\d+)", hop);
        server.Post("/hop/(\\d+)/(\\d+)", hop);
    }
};

TEST_F(CurlHttpRedirectTest, FollowsUpToTheLimit) {
    struct Case {
        HttpMethod method;
        int code;
        std::string finalMethod;
    };
    const Case cases[] = {{HttpMethod::Get, 302, "GET"},
                          {HttpMethod::Post, 302, "GET"},
                          {HttpMethod::Post, 303, "GET"},
                          {HttpMethod::Post, 307, "POST"},
                          {HttpMethod::Post, 308, "POST"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        HttpResponse r = Exchange(c.method, Url("/hop/3/" + std::to_string(c.code)));
        EXPECT_FALSE(r.networkFailure) << r.error;
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, c.finalMethod + " /hop/0/" + std::to_string(c.code) + "?t=1");
    }
}

TEST_F(CurlHttpRedirectTest, OneRedirectTooManyFails) {
    HttpResponse r = Exchange(HttpMethod::Get, Url("/hop/4/302"));
    EXPECT_TRUE(r.networkFailure);
    EXPECT_NE(r.error.find("more than 3 redirects"), std::string::npos) << r.error;
    EXPECT_EQ(server.RequestCount(), 4u);  // the fifth hop is never asked for
    ExpectOneWarning("refused the redirect from " + Url("/hop/1/302") + " to " + Url("/hop/0/302") +
                     ": more than 3 redirects");
}

TEST_F(CurlHttpRedirectTest, RedirectTargetsAreVettedLikeAddresses) {
    struct Case {
        std::string location;
        std::string error;
        std::string logged;  // the target as the warning names it
    };
    const Case cases[] = {
        {"http://192.0.2.1/Authenticate?token=t", "plain http is allowed only to loopback hosts",
         "http://192.0.2.1/Authenticate"},
        {"ftp://127.0.0.1/?token=t", "only http:// and https:// URLs are supported", "ftp://127.0.0.1/"},
        {"http://user:token@192.0.2.1:8080/a?b=c#d", "plain http is allowed only to loopback hosts",
         "http://192.0.2.1:8080/a"}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.location);
        std::string path = "/away/" + std::to_string(i);
        server.Get(path, [&c](const httplib::Request&, httplib::Response& res) { res.set_redirect(c.location, 302); });
        HttpResponse r = Exchange(HttpMethod::Get, Url(path + "?token=t"));
        EXPECT_TRUE(r.networkFailure);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find("token"), std::string::npos);
        ExpectOneWarning("refused the redirect from " + Url(path) + " to " + c.logged + ": " + c.error);
    }
}

TEST_F(CurlHttpTest, ExchangesInFlightCompleteIndependently) {
    // Later requests answer sooner, so completions arrive in reverse order.
    auto job = [](const httplib::Request& req, httplib::Response& res) {
        int n = std::stoi(req.matches[1].str());
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * (6 - n)));
        res.status = n == 3 ? 500 : 200;
        res.set_content(req.method + " job " + std::to_string(n), "text/plain");
    };
    server.Get("/job/(\\d+)", job);
    server.Post("/job/(\\d+)", job);
    std::vector<std::shared_ptr<Outcome>> outcomes;
    std::vector<int> order;
    for (int n = 1; n <= 5; ++n) {
        auto outcome = std::make_shared<Outcome>();
        http->Start({n % 2 ? HttpMethod::Get : HttpMethod::Post, Url("/job/" + std::to_string(n))},
                    [outcome, &order, n](HttpResponse r) {
                        ++outcome->calls;
                        outcome->response = std::move(r);
                        order.push_back(n);
                    });
        outcomes.push_back(outcome);
    }
    auto refused = Begin(HttpMethod::Get, "http://example.com/");
    ASSERT_TRUE(PumpUntil(*http, [&] { return order.size() == 5; }));
    EXPECT_EQ(refused->calls, 1);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const auto& outcome = *outcomes[n - 1];
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.response.status, n == 3 ? 500 : 200);
        EXPECT_EQ(outcome.response.body, (n % 2 ? "GET job " : "POST job ") + std::to_string(n));
    }
    EXPECT_NE(order.front(), 1);  // the first request answered last, yet no one waited for it
}

// A throw-away CA and a server certificate it signs for 127.0.0.1 only.
class TestCertificates {
public:
    TestCertificates() {
        dir_ = std::filesystem::temp_directory_path() /
               ("qm-curlhttp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter_));
        std::filesystem::create_directories(dir_);
        EVP_PKEY* caKey = EVP_EC_gen("P-256");
        X509* ca = MakeCertificate(caKey, "Quillmark Test CA", nullptr, caKey,
                                   {{NID_basic_constraints, "critical,CA:TRUE"},
                                    {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                    {NID_subject_key_identifier, "hash"}});
        EVP_PKEY* leafKey = EVP_EC_gen("P-256");
        X509* leaf = MakeCertificate(leafKey, "127.0.0.1", ca, caKey,
                                     {{NID_basic_constraints, "CA:FALSE"},
                                      {NID_key_usage, "critical,digitalSignature"},
                                      {NID_ext_key_usage, "serverAuth"},
                                      {NID_subject_alt_name, "IP:127.0.0.1"},
                                      {NID_authority_key_identifier, "keyid"}});
        WritePem(caFile(), [&](FILE* f) { PEM_write_X509(f, ca); });
        WritePem(tls().certificateFile, [&](FILE* f) { PEM_write_X509(f, leaf); });
        WritePem(tls().privateKeyFile,
                 [&](FILE* f) { PEM_write_PrivateKey(f, leafKey, nullptr, nullptr, 0, nullptr, nullptr); });
        X509_free(leaf);
        X509_free(ca);
        EVP_PKEY_free(leafKey);
        EVP_PKEY_free(caKey);
    }
    ~TestCertificates() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string caFile() const { return (dir_ / "ca.pem").string(); }
    TestHttpServer::Tls tls() const { return {(dir_ / "server.pem").string(), (dir_ / "server.key").string()}; }

private:
    struct Extension {
        int nid;
        const char* value;
    };
    static X509* MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                                 std::initializer_list<Extension> extensions) {
        X509* cert = X509_new();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), ++counter_);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
        X509_set_issuer_name(cert, X509_get_subject_name(issuer != nullptr ? issuer : cert));
        X509V3_CTX ctx;
        X509V3_set_ctx(&ctx, issuer != nullptr ? issuer : cert, cert, nullptr, nullptr, 0);
        for (const auto& e : extensions) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, e.nid, e.value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        X509_sign(cert, issuerKey, EVP_sha256());
        return cert;
    }
    template <class Write>
    static void WritePem(const std::string& path, Write write) {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        write(f);
        std::fclose(f);
    }

    static inline int counter_ = 0;
    std::filesystem::path dir_;
};

// TLS peers are always verified: the extra CA file adds trust, host names are checked.
TEST_F(CurlHttpTest, HttpsVerifiesThePeer) {
    TestCertificates certificates;
    TestHttpServer tlsServer(certificates.tls());
    auto sealed = [](const httplib::Request&, httplib::Response& res) { res.set_content("sealed", "text/plain"); };
    tlsServer.Get("/secure", sealed);
    tlsServer.Post("/secure", sealed);
    const std::string port = std::to_string(tlsServer.port());
    {
        CurlHttpOptions options;
        options.caFile = certificates.caFile();
        CurlHttp trusting(log, options);
        HttpResponse r = Exchange(trusting, HttpMethod::Post, tlsServer.baseUrl() + "/secure?x=1");
        EXPECT_FALSE(r.networkFailure) << r.error;
        EXPECT_EQ(r.body, "sealed");
        // The certificate names 127.0.0.1 only.
        EXPECT_TRUE(TakeLog().empty());
        r = Exchange(trusting, HttpMethod::Get, "https://localhost:" + port + "/secure?token=t");
        EXPECT_TRUE(r.networkFailure);
        EXPECT_FALSE(r.error.empty());
        // Someone may be in between: a warning, for the error log, with the reason.
        ExpectOneWarning("TLS failure with https://localhost:" + port + "/secure: " + r.error);
    }
    // The system store alone does not know the test CA.
    HttpResponse r = Exchange(*http, HttpMethod::Get, tlsServer.baseUrl() + "/secure?token=t");
    EXPECT_TRUE(r.networkFailure);
    EXPECT_FALSE(r.error.empty());
    ExpectOneWarning("TLS failure with " + tlsServer.baseUrl() + "/secure: " + r.error);
    EXPECT_EQ(tlsServer.RequestCount(), 1u);
}

// Once protected, an exchange stays protected: plain http to a loopback host
// is fine when asked for directly, never as a redirect's downgrade.
TEST_F(CurlHttpTest, HttpsNeverRedirectsToPlainHttp) {
    TestCertificates certificates;
    TestHttpServer tlsServer(certificates.tls());
    CurlHttpOptions options;
    options.caFile = certificates.caFile();
    CurlHttp trusting(log, options);
    const std::string tlsPort = std::to_string(tlsServer.port());
    const std::string plainPort = std::to_string(server.port());
    server.Get("/landing",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("plain", "text/plain"); });
    tlsServer.Get("/landing",
                  [](const httplib::Request&, httplib::Response& res) { res.set_content("sealed", "text/plain"); });

    struct Case {
        std::string location;
        std::string body;  // empty: refused
    };
    const Case cases[] = {
        {"https://127.0.0.1:" + tlsPort + "/landing?token=t", "sealed"},
        {"/landing?token=t", "sealed"},  // relative: same scheme
        {"http://127.0.0.1:" + plainPort + "/landing?token=t", ""},
        {"http://localhost:" + plainPort + "/landing?token=t", ""},
        {"http://[::1]:" + plainPort + "/landing?token=t", ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.location);
        std::string path = "/move/" + std::to_string(i);
        tlsServer.Get(path,
                      [&c](const httplib::Request&, httplib::Response& res) { res.set_redirect(c.location, 302); });
        HttpResponse r = Exchange(trusting, HttpMethod::Get, tlsServer.baseUrl() + path + "?token=t");
        if (!c.body.empty()) {
            EXPECT_FALSE(r.networkFailure) << r.error;
            EXPECT_EQ(r.body, c.body);
            EXPECT_TRUE(TakeLog().empty());
            continue;
        }
        EXPECT_TRUE(r.networkFailure);
        EXPECT_EQ(r.error, "redirect refused: a redirect from https to plain http is never followed");
        ExpectOneWarning("refused the redirect from " + tlsServer.baseUrl() + path + " to http://");
    }
    EXPECT_EQ(server.RequestCount(), 0u) << "the plain server is never reached";
    // Asked for directly, plain http to loopback stays allowed.
    EXPECT_EQ(Exchange(trusting, HttpMethod::Get, Url("/landing")).body, "plain");
}

}  // namespace
