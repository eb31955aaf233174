#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/IPFetcher.h"
#include "net/NETREK.h"
#include "support/AppFixture.h"

namespace {

class IPFetcherTest : public AppFixture {
protected:
    // Indices of the lookups sent so far.
    std::vector<size_t> Lookups() const {
        std::vector<size_t> found;
        for (size_t i = 0; i < fake.http.exchanges.size(); ++i)
            if (fake.http.exchanges[i].request.url == fake.settings.identity.ip_lookup_url + "?") found.push_back(i);
        return found;
    }
    IPFetcher& Fetcher() const { return ComponentOf<IPFetcher>(NodeWithTag(engine, Controller::kTag)); }
};

TEST_F(IPFetcherTest, LooksUpAtLaunchWithAGetAndATrailingQuestionMark) {
    Launch();
    ASSERT_EQ(Lookups().size(), 1u);
    const HttpRequest& request = fake.http.exchanges[Lookups()[0]].request;
    EXPECT_EQ(request.method, HttpMethod::Get);
    EXPECT_EQ(request.url, "http://127.0.0.1:8340/ip?");
    EXPECT_TRUE(Fetcher().netrek->customResponseHandling) << "the answer is plain text, not a response record";
}

TEST_F(IPFetcherTest, RetriesEvery180FramesWhileThereIsNoAddress) {
    Launch();  // frames 1 to 3; the first lookup went out in frame 1
    Step(176);
    EXPECT_EQ(Lookups().size(), 1u) << "frame 179";
    Step();
    EXPECT_EQ(Lookups().size(), 2u) << "frame 180";
    EXPECT_EQ(Fetcher().timer, 0);

    // A failed exchange and an empty body both leave the address empty.
    fake.http.FailNetwork(Lookups()[0], "connection refused");
    fake.http.Respond(Lookups()[1], 200, "");
    Step(180);
    EXPECT_EQ(Lookups().size(), 3u);
    EXPECT_TRUE(controller->IP.empty());
    Step(180);
    EXPECT_EQ(Lookups().size(), 4u);
}

TEST_F(IPFetcherTest, TakesTheAnswerAsTheAddressAndStopsAsking) {
    Launch();
    fake.http.Respond(Lookups()[0], 200, "203.0.113.7");
    Step();  // delivered after this frame
    Step();  // copied in the next
    EXPECT_EQ(controller->IP, "203.0.113.7");

    Step(720);
    EXPECT_EQ(Lookups().size(), 1u) << "no retry once the address is known";
    EXPECT_EQ(controller->IP, "203.0.113.7");
}

TEST_F(IPFetcherTest, EachAnswerIsTakenOnce) {
    Launch();
    fake.http.Respond(Lookups()[0], 200, "203.0.113.7");
    Step(2);
    ASSERT_EQ(controller->IP, "203.0.113.7");
    // With the address gone, the old answer must not come back: only the
    // next lookup's answer fills it again.
    controller->IP.clear();
    Step(60);
    EXPECT_TRUE(controller->IP.empty());
    Step(180);
    ASSERT_EQ(Lookups().size(), 2u);
    fake.http.Respond(Lookups()[1], 200, "198.51.100.2");
    Step(2);
    EXPECT_EQ(controller->IP, "198.51.100.2");
}

TEST_F(IPFetcherTest, WhateverTextTheServiceReturnsIsTheAddress) {
    Launch();
    Step(177);  // a second lookup is in flight
    ASSERT_EQ(Lookups().size(), 2u);
    fake.http.Respond(Lookups()[1], 503, "2001:db8::1\n");
    Step(2);
    EXPECT_EQ(controller->IP, "2001:db8::1\n");
    Step(360);
    EXPECT_EQ(Lookups().size(), 2u);
}

}  // namespace
