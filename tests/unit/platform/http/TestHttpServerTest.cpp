#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

// The fixture itself: other tests rely on it answering at once and on routes
// added while it runs.
TEST(TestHttpServerTest, ServesRoutesAddedWhileRunning) {
    TestHttpServer server;
    httplib::Client client("127.0.0.1", server.port());
    auto missing = client.Get("/late");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);

    server.Get("/late", [](const httplib::Request&, httplib::Response& res) { res.set_content("here", "text/plain"); });
    auto found = client.Get("/late?a=%2B");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->status, 200);
    EXPECT_EQ(found->body, "here");

    auto received = server.Requests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].target, "/late?a=%2B");
    EXPECT_EQ(server.baseUrl(), "http://127.0.0.1:" + std::to_string(server.port()));
}
