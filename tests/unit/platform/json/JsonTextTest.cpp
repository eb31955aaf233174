// Records whose texts a read puts in one store per document: what the texts
// read as, who owns their bytes, and that a record copied or moved out of its
// list stays whole once the list is gone (the dev build runs these under
// AddressSanitizer, which sees any read of a freed store).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace jsontext {

struct Price {
    json::Text currency;
    std::int32_t cents = 0;
    bool operator==(const Price&) const = default;
};

// An offer as a feed sends it, its texts in a store.
struct Offer {
    std::int32_t id = 0;
    json::Text title;
    json::Text link;
    json::Text payout;
    json::Text note;  // written only
    Price price;      // a nested record without a store of its own
    std::vector<json::Text> tags;
    json::TextStore texts;
    bool operator==(const Offer& o) const {
        return id == o.id && title == o.title && link == o.link && payout == o.payout && note == o.note &&
               price == o.price && tags == o.tags;
    }
};

struct Feed {
    std::string code;
    std::vector<Offer> data;
};

// The same texts without a store: each owns its bytes.
struct Loose {
    json::Text title;
    json::Text payout;
};

}  // namespace jsontext

QM_JSON_RECORD(jsontext::Price, currency, cents)
QM_JSON_RECORD(jsontext::Offer, id, title, link, payout, note, price, tags)
QM_JSON_WRITTEN_ONLY(jsontext::Offer, note)
QM_JSON_TEXT_STORE(jsontext::Offer, texts)
QM_JSON_RECORD(jsontext::Feed, code, data)
QM_JSON_RECORD(jsontext::Loose, title, payout)

namespace jsontext {

void PrintTo(const Offer& o, std::ostream* os) {
    *os << json::WriteObject(o);
}

}  // namespace jsontext

namespace {

using jsontext::Feed;
using jsontext::Loose;
using jsontext::Offer;

struct TextCase {
    const char* label;
    std::string value;  // the member's JSON value
    std::string text;   // what it reads as
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.label;
}

class ReadsText : public testing::TestWithParam<TextCase> {};

// The value sits between two other offers, so a text copied to the wrong
// place in the store, or with a wrong length, shows in its neighbours.
TEST_P(ReadsText, IntoTheStoreOfItsRecord) {
    const std::string body = R"({"code":"ok","data":[{"id":1,"title":"first","link":"https://a.example/x?y=1"},)"
                             R"({"id":2,"title":)" +
                             GetParam().value + R"(},{"id":3,"title":"last","payout":"0.25"}]})";
    auto read = json::ReadObject<Feed>(body);
    ASSERT_TRUE(read.has_value()) << read.error().message;
    ASSERT_EQ(read->data.size(), 3u);
    const Offer& offer = read->data[1];
    EXPECT_EQ(offer.title, GetParam().text);
    EXPECT_FALSE(offer.title.OwnsBytes());
    EXPECT_EQ(read->data[0].title, "first");
    EXPECT_EQ(read->data[0].link, "https://a.example/x?y=1");
    EXPECT_EQ(read->data[2].title, "last");
    EXPECT_EQ(read->data[2].payout, "0.25");
    // One store for the document, shared by its records.
    ASSERT_NE(offer.texts.Arena(), nullptr);
    EXPECT_EQ(read->data[0].texts.Arena(), offer.texts.Arena());
    EXPECT_EQ(read->data[2].texts.Arena(), offer.texts.Arena());
}

INSTANTIATE_TEST_SUITE_P(
    Values, ReadsText,
    testing::Values(TextCase{"a plain text", R"("Dragon Quest 12")", "Dragon Quest 12"},
                    TextCase{"escapes decoded", R"("Say \"hi\"\n\u2013 \\ \/ \ud83d\ude00")",
                             "Say \"hi\"\n\xe2\x80\x93 \\ / \xf0\x9f\x98\x80"},
                    TextCase{"a number keeps its JSON text", "1.50", "1.50"},
                    TextCase{"a negative exponent as written", "-2.5e-3", "-2.5e-3"},
                    TextCase{"true as its word", "true", "true"},
                    TextCase{"an object as its JSON text", R"({"a":[1, "b"]})", R"({"a":[1, "b"]})"},
                    TextCase{"an array as its JSON text", R"([ 1,2 ])", R"([ 1,2 ])"},
                    TextCase{"a long text with an escape at its end", "\"" + std::string(300, 'x') + R"(\u00e9")",
                             std::string(300, 'x') + "\xc3\xa9"}));

TEST(JsonText, EmptyMissingAndNullTextsAreEmpty) {
    auto read = json::ReadArray<Offer>(R"([{"title":"","link":null},{}, null])");
    ASSERT_TRUE(read.has_value()) << read.error().message;
    ASSERT_EQ(read->size(), 3u);
    for (const Offer& o : *read) {
        EXPECT_TRUE(o.title.empty());
        EXPECT_TRUE(o.link.empty());
        EXPECT_EQ(o.title, "");
    }
}

TEST(JsonText, AHugeTextTakesAChunkOfItsOwnAndLeavesItsNeighboursWhole) {
    // Larger than a chunk of the store, between two small texts.
    std::string huge(3 << 20, 'h');
    huge[12345] = 'x';
    const std::string body = R"([{"title":"before","link":")" + huge + R"(","payout":"after"},{"title":"next"}])";
    auto read = json::ReadArray<Offer>(body);
    ASSERT_TRUE(read.has_value()) << read.error().message;
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0].title, "before");
    EXPECT_TRUE((*read)[0].link == huge);
    EXPECT_EQ((*read)[0].payout, "after");
    EXPECT_EQ((*read)[1].title, "next");
}

TEST(JsonText, ReadFailuresKeepTheirReasons) {
    struct Case {
        std::string body;
        std::string reason;
    };
    const Case cases[] = {
        {R"([{"title":"a"},{"id":"seven"}])", "member '[1].id': expected an integer"},
        {R"([{"price":{"cents":"x"}}])", "member '[0].price.cents': expected an integer"},
        {R"([{"title":"a\x"}])", "member '[0].title': malformed JSON"},
        {R"([{"tags":["a",{]}])", "element '[0].tags[1]': malformed JSON"},
        {R"([{"title":"a"},{"note":[1,}])", "member '[1].note': malformed JSON"},
        {R"([{"title":"open)", "malformed JSON"},
    };
    for (const Case& c : cases) {
        auto read = json::ReadArray<Offer>(c.body);
        ASSERT_FALSE(read.has_value()) << c.body;
        EXPECT_EQ(read.error().message.substr(0, c.reason.size()), c.reason) << c.body << ": " << read.error().message;
    }
}

TEST(JsonText, WrittenOnlyTextsAreSkippedUnlessEveryMemberIsRead) {
    const std::string body = R"([{"title":"t","note":"a note \u00e9"}])";
    auto skipped = json::ReadArray<Offer>(body);
    ASSERT_TRUE(skipped.has_value()) << skipped.error().message;
    EXPECT_TRUE((*skipped)[0].note.empty());
    auto all = json::ReadArray<Offer>(body, json::Members::All);
    ASSERT_TRUE(all.has_value()) << all.error().message;
    EXPECT_EQ((*all)[0].note, "a note \xc3\xa9");
    EXPECT_FALSE((*all)[0].note.OwnsBytes());
}

TEST(JsonText, TextsOfARecordWithoutAStoreOwnTheirBytes) {
    auto read = json::ReadObject<Loose>(R"({"title":"Farm \"Gold\"","payout":2.40})");
    ASSERT_TRUE(read.has_value()) << read.error().message;
    EXPECT_EQ(read->title, "Farm \"Gold\"");
    EXPECT_EQ(read->payout, "2.40");
    EXPECT_TRUE(read->title.OwnsBytes());
    // A record nested in one with a store keeps its own texts too.
    auto feed = json::ReadArray<Offer>(R"([{"price":{"currency":"USD","cents":5}}])");
    ASSERT_TRUE(feed.has_value()) << feed.error().message;
    EXPECT_EQ((*feed)[0].price.currency, "USD");
    EXPECT_TRUE((*feed)[0].price.currency.OwnsBytes());
}

std::string ManyOffers(int n) {
    std::string body = R"({"code":"ok","data":[)";
    for (int i = 0; i < n; ++i) {
        if (i) body += ',';
        body += R"({"id":)" + std::to_string(i) + R"(,"title":"Offer number )" + std::to_string(i) +
                R"( \u2013 level 5","link":"https://offers.example/click?offer=)" + std::to_string(i) +
                R"(&src=app","payout":)" + std::to_string(i % 7) + R"(.25,"tags":["new","hot"]})";
    }
    return body + "]}";
}

// The records a page keeps after its list is gone: one moved out of the
// list, then a copy of one once nothing else holds the list's store.
TEST(JsonText, ARecordTakenOutOfItsListOutlivesTheList) {
    auto read = json::ReadObject<Feed>(ManyOffers(200));
    ASSERT_TRUE(read.has_value()) << read.error().message;
    std::vector<Offer> list = std::move(read->data);
    read = json::ReadObject<Feed>("{}");  // nothing else holds the first document's store

    // A sort moves records within the list, as a page's sort does.
    std::stable_sort(list.begin(), list.end(), [](const Offer& a, const Offer& b) { return a.id > b.id; });
    const Offer copied = list[10];  // offer 189
    const std::string copiedJson = json::WriteObject(copied);
    auto moved = std::make_unique<Offer>(std::move(list[20]));  // offer 179

    // The list replaced by the next feed, then freed.
    auto next = json::ReadObject<Feed>(ManyOffers(3));
    ASSERT_TRUE(next.has_value());
    list = std::move(next->data);
    list.clear();
    list.shrink_to_fit();

    // The moved record took its share of the store along.
    EXPECT_EQ(moved->id, 179);
    EXPECT_EQ(moved->title, "Offer number 179 \xe2\x80\x93 level 5");
    EXPECT_EQ(moved->link, "https://offers.example/click?offer=179&src=app");
    EXPECT_EQ(moved->tags, (std::vector<json::Text>{"new", "hot"}));
    EXPECT_FALSE(moved->title.OwnsBytes());
    EXPECT_NE(moved->texts.Arena(), nullptr);
    moved.reset();  // the last share of the first document's store

    EXPECT_EQ(copied.id, 189);
    EXPECT_EQ(copied.title, "Offer number 189 \xe2\x80\x93 level 5");
    EXPECT_EQ(copied.link, "https://offers.example/click?offer=189&src=app");
    EXPECT_EQ(copied.payout, "0.25");
    EXPECT_EQ(copied.tags, (std::vector<json::Text>{"new", "hot"}));
    EXPECT_EQ(json::WriteObject(copied), copiedJson);
    EXPECT_TRUE(copied.title.OwnsBytes());
    EXPECT_EQ(copied.texts.Arena(), nullptr);  // the copy holds no share of a store
}

TEST(JsonText, ACopyAssignedOverARecordThatWasReadOwnsItsTexts) {
    auto a = json::ReadArray<Offer>(R"([{"title":"from a","link":"link a"}])");
    auto b = json::ReadArray<Offer>(R"([{"title":"from b"}])");
    ASSERT_TRUE(a && b);
    Offer kept = std::move((*b)[0]);
    kept = (*a)[0];
    a = json::ReadArray<Offer>("[]");
    b = json::ReadArray<Offer>("[]");
    EXPECT_EQ(kept.title, "from a");
    EXPECT_EQ(kept.link, "link a");
    EXPECT_TRUE(kept.title.OwnsBytes());
}

// What the local backend does: records filled by hand, written, read back by the app.
TEST(JsonText, RecordsFilledByHandWriteAndReadBack) {
    Feed feed;
    feed.code = "rOffers";
    for (int i = 0; i < 3; ++i) {
        Offer o;
        o.id = i + 1;
        std::string title = "Harvest \"Valley\" " + std::to_string(i);
        o.title = title;
        title = "changed";  // the record owns a copy
        o.link = std::string("https://host.example/c?o=") + std::to_string(i) + "&u=";
        o.payout = "2.40";
        o.note = "kept\tnote";
        o.price = {"USD", 240};
        o.tags = {"a", ""};
        feed.data.push_back(std::move(o));
    }
    feed.data[2].title = std::string_view("caf\xc3\xa9 \xff");  // a byte that is not UTF-8
    const std::string written = json::WriteObject(feed);
    EXPECT_NE(written.find(R"("title":"Harvest \"Valley\" 0")"), std::string::npos) << written;
    EXPECT_NE(written.find(R"("title":"café �")"), std::string::npos) << written;

    auto read = json::ReadObject<Feed>(written, json::Members::All);
    ASSERT_TRUE(read.has_value()) << read.error().message;
    ASSERT_EQ(read->data.size(), 3u);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(read->data[i], feed.data[i]);
    EXPECT_EQ(read->data[2].title, "caf\xc3\xa9 \xef\xbf\xbd");
    EXPECT_EQ(json::WriteObject(*read), written);
}

TEST(JsonText, CopiesAndAssignmentsOwnTheirBytes) {
    json::Text a = "abc";
    json::Text b = a;
    EXPECT_NE(a.data(), b.data());
    b = b;
    EXPECT_EQ(b, "abc");
    json::Text c = std::move(b);
    EXPECT_EQ(c, "abc");
    EXPECT_TRUE(b.empty());
    c = a;
    a = "";
    EXPECT_EQ(c, "abc");
    EXPECT_TRUE(a.empty());
    EXPECT_FALSE(a.OwnsBytes());
    EXPECT_EQ(std::string(c) + "d", "abcd");
}

}  // namespace
