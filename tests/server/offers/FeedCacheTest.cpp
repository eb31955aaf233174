// The bound on kept feed texts: by count and by size, oldest out first.

#include <gtest/gtest.h>

#include <map>

#include "server/offers/FeedCache.h"

namespace {

// A cache and how often each key's text was made.
struct Counted {
    offers::FeedCache cache;
    std::map<std::string, int> made;

    std::string Get(const std::string& key, std::size_t bytes = 4) {
        return cache
            .Get(key,
                 [&] {
                     ++made[key];
                     return offers::FeedText{std::string(bytes, key.front()), 1};
                 })
            ->objects;
    }
};

TEST(FeedCache, EachTextIsMadeOnceWhileItIsKept) {
    Counted c{offers::FeedCache(4, 1000), {}};
    EXPECT_EQ(c.Get("a"), "aaaa");
    EXPECT_EQ(c.Get("a"), "aaaa");
    EXPECT_EQ(c.Get("b"), "bbbb");
    EXPECT_EQ(c.made, (std::map<std::string, int>{{"a", 1}, {"b", 1}}));
}

TEST(FeedCache, TheOldestGoFirstWhenTheCountOrTheSizeIsReached) {
    struct Case {
        const char* name;
        std::size_t capacity, capacityBytes, bytes;
    };
    const Case cases[] = {
        {"by count", 2, 1000, 4},
        {"by size", 100, 10, 4},  // two texts of 4 fit in 10, three do not
    };
    for (const Case& k : cases) {
        Counted c{offers::FeedCache(k.capacity, k.capacityBytes), {}};
        c.Get("a", k.bytes);
        c.Get("b", k.bytes);
        c.Get("c", k.bytes);  // "a" goes
        c.Get("b", k.bytes);
        c.Get("c", k.bytes);
        EXPECT_EQ(c.made, (std::map<std::string, int>{{"a", 1}, {"b", 1}, {"c", 1}})) << k.name;
        c.Get("a", k.bytes);  // made again; "b" goes
        EXPECT_EQ(c.made["a"], 2) << k.name;
        c.Get("c", k.bytes);
        EXPECT_EQ(c.made["c"], 1) << k.name;
        c.Get("b", k.bytes);
        EXPECT_EQ(c.made["b"], 2) << k.name;
    }
}

TEST(FeedCache, ATextLargerThanTheBoundIsNeverKept) {
    Counted c{offers::FeedCache(4, 10), {}};
    c.Get("small");
    EXPECT_EQ(c.Get("huge", 11).size(), 11u);
    c.Get("huge", 11);
    c.Get("small");
    EXPECT_EQ(c.made, (std::map<std::string, int>{{"huge", 2}, {"small", 1}}));
}

}  // namespace
