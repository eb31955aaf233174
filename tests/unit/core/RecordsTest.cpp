// The shared wire and file records read from the texts the feeds, the backend
// and the side files send: one line per record family of what the app takes
// from each text, so a misspelt wire name, a wrong member type or a nested
// record in the wrong place shows as a difference.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/records/AdminDashboardCanvasData.h"
#include "core/records/ChestInfoCanvasData.h"
#include "core/records/OfferClass.h"
#include "core/records/ProviderFeeds.h"
#include "core/records/ReferralDashboardBannerData.h"
#include "core/records/StoreClass.h"
#include "platform/ui/Widget.h"

namespace {

// --- summaries: the members the app reads, "|" between members, "; " between records ---
// A feed's written-only members (a status word, a sticker, a count) are in the
// summaries too: the app's read skips them, so they show as their defaults.

std::string Num(double value) {
    // Prints the shortest text that reads back as the same double, so the text "2.50" read into a
    // number shows as 2.5, and a price of 2 shows as 2 without a decimal point.
    return fmt::format("{}", value);
}

// Callers name T explicitly, since a lambda cannot be matched against the std::function parameter
// to deduce it. With T given, the lambda simply converts.
template <class T>
std::string Join(const std::vector<T>& items, const std::function<std::string(const T&)>& one) {
    std::string out;
    // The separator is added once the result holds some text, so no items give an empty string,
    // one item stands alone and two are split by "; ".
    for (const T& item : items) out += (out.empty() ? "" : "; ") + one(item);
    return out;
}

// For members that are plain lists of texts; a list the reader skipped is empty and adds nothing
// to the summary.
std::string JoinTexts(const std::vector<std::string>& texts) {
    return Join<std::string>(texts, [](const std::string& t) { return t; });
}

// The member a refusal names: "refused at data[0].entryFee".
std::string Refusal(const Error& error) {
    // The member path is taken to be the text between the first two single quotes of the message.
    // This ties the expected texts to how the reader words its errors.
    const std::string& m = error.message;
    std::size_t open = m.find('\'');
    // Works without a first quote too: npos + 1 wraps to 0, the search again finds nothing, and
    // the whole message is returned below. A single quote leaves close at npos and ends the same
    // way.
    std::size_t close = m.find('\'', open + 1);
    if (open == std::string::npos || close == std::string::npos) return "refused: " + m;
    return "refused at " + m.substr(open + 1, close - open - 1);
}

// Reads a text whose outermost value is an object and turns either outcome into one string, so a
// test compares refusals and results alike. The summary runs on a successful read and not
// otherwise; Root cannot be deduced and has to be named.
template <class Root>
std::string Summarise(const std::string& text, const std::function<std::string(const Root&)>& summary) {
    auto read = json::ReadObject<Root>(text);
    return read ? summary(*read) : Refusal(read.error());
}

// The counterpart for texts whose outermost value is an array. One refused record refuses the
// whole text, so the result is never a partial list.
template <class T>
std::string SummariseArray(const std::string& text, const std::function<std::string(const T&)>& one) {
    auto read = json::ReadArray<T>(text);
    return read ? Join<T>(*read, one) : Refusal(read.error());
}

// The payout and epc are texts in this record. A feed that sends 0.311 unquoted shows as 0.311,
// and a quoted "0.1200" keeps its closing zeros, which a number would lose.
std::string AdGateMedia(const std::string& text) {
    return SummariseArray<AdGateMediaFeed::OfferAdgatemedia>(text, [](const auto& o) {
        return fmt::format("{}|{}|{}|{}|{}|{}|{}", o.id, o.anchor, o.requirements, o.icon, o.epc, o.payout,
                           o.click_url);
    });
}

// The offers sit two levels down: the outer data list holds entries, and the first entry has a
// data list of its own with the offers.
std::string AdGem(const std::string& text) {
    return Summarise<AdGemFeed::Root>(text, [](const AdGemFeed::Root& root) {
        // Calling front() on an empty vector is undefined, so an answer without an outer entry has
        // to be caught before the next line.
        if (root.data.empty()) return root.status + ": no offer list";
        return root.status + ": " + Join<AdGemFeed::OfferAdgem>(root.data.front().data, [](const auto& o) {
                   return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}", o.campaign_id, o.name, o.instructions, o.icon,
                                      o.url, o.epc, o.amount, o.render_sticker, o.offer_sticker_text_1);
               });
    });
}

// The payout and epc are numbers here and go through Num. The status, offer count, tag and
// platforms are printed to show that they stay at their defaults: the line starts with " 0: " and
// each offer ends with "||" even when the feed sends values for them.
std::string Ayet(const std::string& text) {
    return Summarise<AyetFeed::Root>(text, [](const AyetFeed::Root& root) {
        return fmt::format("{} {}: ", root.status, root.num_offers) +
               Join<AyetFeed::OfferAyet>(root.offers, [](const auto& o) {
                   return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}", o.id, o.name, o.conversion_instructions_short,
                                      o.icon, o.tracking_link, Num(o.payout_usd), Num(o.epc), o.tags.tab,
                                      JoinTexts(o.platforms));
               });
    });
}

// With nothing read from the query, the error or the response header, the format gives " 0  []  0:
// ". The texts vanish and leave their spaces, and the zeros are the appid and the offer count.
std::string OfferToro(const std::string& text) {
    return Summarise<OfferToroFeed::Root>(text, [](const OfferToroFeed::Root& root) {
        return fmt::format("{} {} {} [{}] {} {}: ", root.query.pubid, root.query.appid, root.query.country, root.error,
                           root.response.currency_name, root.response.offers_count) +
               Join<OfferToroFeed::OfferToro>(root.response.offers, [](const auto& o) {
                   // Would show as "1=Games" if the nested list were read; the expected text ends
                   // with a bare "|" because it is not.
                   std::string verticals = Join<OfferToroFeed::Vertical>(
                       o.verticals, [](const auto& v) { return v.vertical_id + "=" + v.vertical_name; });
                   return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}", o.offer_id, o.offer_name, o.call_to_action,
                                      o.disclaimer, o.offer_url_easy, Num(o.payout), o.amount, o.image_url, verticals);
               });
    });
}

// The status word is left out of this summary, so the line starts directly with the first offer.
std::string Zelvora(const std::string& text) {
    return Summarise<ZelvoraFeed::Root>(text, [](const ZelvoraFeed::Root& root) {
        return Join<ZelvoraFeed::OfferZelvora>(root.data, [](const auto& o) {
            return fmt::format("{}|{}|{}|{}|{}|{}|{}", o.id, o.anchor, o.requirements, o.icon, o.payout, o.click_url,
                               o.handler_url);
        });
    });
}

// The figures are integers in this record: a text such as "75" is accepted for the cpa, while a
// fraction refuses the answer.
std::string Pollfish(const std::string& text) {
    return Summarise<PollfishFeed::Root>(text, [](const PollfishFeed::Root& root) {
        return Join<PollfishFeed::Survey>(root.surveys, [](const auto& s) {
            return fmt::format("{}|{}|{}|{}|{}", s.survey_id, s.survey_cpa, s.survey_ir, s.survey_loi, s.survey_link);
        });
    });
}

// The code leads the line because the backend answers keep theirs, unlike the status words of the
// offer feeds. The price is a number, so a quoted "1.5" and a bare 2 both go through Num.
std::string Listings(const std::string& text) {
    return Summarise<StoreClass::Root>(text, [](const StoreClass::Root& root) {
        return root.code + ": " + Join<StoreClass::Listing>(root.data, [](const auto& l) {
                   return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}", l.id, l.type, l.name, l.description,
                                      l.deliveryTime, Num(l.price), l.topPrizes, l.otherPrizes, l.treshold, l.icon);
               });
    });
}

// The entry fee, end time, participants and status are numbers and show as 0 when absent or null,
// while the winner is a text and shows as nothing.
std::string Giveaways(const std::string& text) {
    return Summarise<StoreClass::GiveawayRoot>(text, [](const StoreClass::GiveawayRoot& root) {
        return root.code + ": " + Join<StoreClass::Giveaway>(root.data, [](const auto& g) {
                   return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}", g.id, g.code, g.name, g.entryFee, g.ends, g.icon,
                                      g.participants, g.status, g.winner);
               });
    });
}

// The date is a number and the delivery date a text, so a missing one shows as 0 and as nothing
// respectively.
std::string Deliveries(const std::string& text) {
    return Summarise<StoreClass::DeliveryRoot>(text, [](const StoreClass::DeliveryRoot& root) {
        return root.code + ": " + Join<StoreClass::Delivery>(root.data, [](const auto& d) {
                   return fmt::format("{}|{}|{}|{}|{}|{}", d.id, d.textId, d.name, d.date, d.status, d.deliveryDate);
               });
    });
}

// One record serves two answers, the list of a chest's items and the result of opening one. The
// list leaves winId and winCoins at 0; the opening fills them and has no items, so its line ends
// right after the colon.
std::string Chest(const std::string& text) {
    return Summarise<ChestInfoCanvasData::Root>(text, [](const ChestInfoCanvasData::Root& root) {
        return fmt::format("{} {} {}: ", root.code, root.winId, root.winCoins) +
               Join<ChestInfoCanvasData::Datum>(root.data, [](const auto& d) {
                   return fmt::format("{}|{}|{}|{}|{}", d.id, d.title, d.imageUrl, d.description, d.ord);
               });
    });
}

// The data member is a single object here and not a list, so its three figures are printed
// directly. An empty object gives "|0|0".
std::string Referral(const std::string& text) {
    return Summarise<ReferralDashboardBannerData::Root>(text, [](const ReferralDashboardBannerData::Root& root) {
        return fmt::format("{}: {}|{}|{}", root.code, root.data.referralCode, root.data.referralUses,
                           root.data.referralEarnings);
    });
}

// The user id is an object of its own with a type and a list of byte values, shown as the type
// with the bytes in parentheses.
std::string Admin(const std::string& text) {
    return Summarise<AdminDashboardCanvasData::Root>(text, [](const AdminDashboardCanvasData::Root& root) {
        return root.code + ": " + Join<AdminDashboardCanvasData::Transaction>(root.data, [](const auto& t) {
                   // The elements are 32-bit integers, so 255 prints as a number and not as a
                   // character. Join puts "; " between them, the same mark as between records, and
                   // the parentheses keep the two apart: Buffer(1; 35; 255).
                   std::string bytes =
                       Join<std::int32_t>(t.userId.data, [](std::int32_t b) { return std::to_string(b); });
                   return fmt::format("{}|{}|{}|{}|{}|{}({})|{}|{}|{}", t.id, t.name, t.provider, t.transactionId,
                                      t.offerId, t.userId.type, bytes, t.payout, t.status, t.date);
               });
    });
}

// Reads the same record that the app writes to its side file. The picture has no column, since a
// file's sprite object is read past.
std::string MyOffers(const std::string& text) {
    return SummariseArray<OfferClass::Offer>(text, [](const auto& o) {
        return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}", o.id, o.title, o.provider, o.reward, o.requirements,
                           o.clickUrl, o.handlerUrl, o.photoUrl, o.status);
    });
}

// The payout and date are numbers and the status is a text, so a file with "100" and 0 for payout
// and status still gives 100 and "0".
std::string Transactions(const std::string& text) {
    return SummariseArray<OfferClass::Transaction>(text, [](const auto& t) {
        return fmt::format("{}|{}|{}|{}|{}|{}|{}", t.name, t.provider, t.transactionId, t.offerId, t.payout, t.status,
                           t.date);
    });
}

// --- the cases ---

struct RecordCase {
    // Free text with spaces and colons. It is printed with a failure and is not used as the test
    // name, so gtest's rules for names do not apply.
    const char* label;
    // A plain function pointer: the summary functions share one signature, which lets a single
    // test body cover record types that have nothing else in common.
    std::string (*summarise)(const std::string&);
    std::string text;
    std::string expected;
};

// Makes gtest print the label; without it a failure would show the bytes of the struct.
void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.label;
}

class RecordsRead : public testing::TestWithParam<RecordCase> {};

// The input text is added to a failure, because the label alone does not show which member was
// read differently.
TEST_P(RecordsRead, GiveWhatTheAppReads) {
    EXPECT_EQ(GetParam().summarise(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, RecordsRead,
    testing::Values(
        RecordCase{"AdGate Media: numbers for text members keep their text, names match in any case", AdGateMedia,
                   R"([{"id":"48213","anchor":"Tile Garden","requirements":"Reach level 10",
                       "icon":"https://cdn.example/48213.png","epc":"0.1200","payout":"1.85",
                       "click_url":"https://offers.example/c?o=48213&s1="},
                      {"ID":48377,"Anchor":"Kingdoms","REQUIREMENTS":"Build a castle","epc":0.311,"payout":12.4,
                       "Click_Url":"https://offers.example/c?o=48377&s1=","sprite":{}}])",
                   "48213|Tile Garden|Reach level 10|https://cdn.example/48213.png|0.1200|1.85|"
                   "https://offers.example/c?o=48213&s1=; "
                   "48377|Kingdoms|Build a castle||0.311|12.4|https://offers.example/c?o=48377&s1="},
        RecordCase{"AdGem: the wall and the sticker members of any type are skipped", AdGem,
                   R"({"status":"success","data":[{"wall":{"name":"Rewards","exchange_rate":1000,"theme":{"a":[1]}},
                     "data":[{"store_id":"com.example.dragonforge","campaign_id":"15420","tracking_type":"CPE",
                       "epc":"0.2140","icon":"https://cdn.example/15420.png","name":"Dragonforge",
                       "url":"https://wall.example/click?cid=15420&playerid=u1","instructions":"Reach level 20",
                       "description":"An epic.","short_description":"An epic","category_1":"Games",
                       "category_2":"RPG","amount":"650","render_sticker":true,"offer_sticker_text_1":"HOT",
                       "offer_sticker_text_2":null,"offer_sticker_text_3":{"size":2},
                       "offer_sticker_color_1":"#FF4C4C","offer_sticker_color_2":["#000"],
                       "offer_sticker_color_3":false},
                      {"campaign_id":15433,"name":"Bubble Pop","epc":0.061,"amount":25,"render_sticker":"FALSE"}]}]})",
                   ": 15420|Dragonforge|Reach level 20|https://cdn.example/15420.png|"
                   "https://wall.example/click?cid=15420&playerid=u1|0.2140|650|false|; "
                   "15433|Bubble Pop||||0.061|25|false|"},
        RecordCase{"AdGem: an empty outer list has no offer list", AdGem, R"({"status":"success","data":[]})",
                   ": no offer list"},
        RecordCase{"ayeT: nested and listed members read, unread ones of any type skipped", Ayet,
                   R"({"status":"success","num_offers":1,"offers":[{"id":80412,"store_id":"com.example.farm",
                     "landing_page":"https://play.example/farm","icon":"https://cdn.example/80412.png",
                     "name":"Harvest Valley","description":"Farm.","tags":{"tab":"games","extra":[1,2]},
                     "icon_large":"https://cdn.example/80412-l.png","video_url":"","platform":"android",
                     "platforms":["android","ios"],"devices":["phone"],"category":"Games","conversion_type":"CPE",
                     "conversion_time":5,"conversion_instructions":"Install and play",
                     "conversion_instructions_short":"Reach level 15","conversion_instructions_long":"Long text",
                     "countries":["US","CA"],"payout_usd":2.75,"epc":0.0421,"daily_cap":500,
                     "tracking_link":"https://track.example/c?s={subid}&t={subid}","created":"2024-05-02 09:30:00",
                     "start_date":"2024-05-02","end_date":null,"offer_owner":1,"score":0.42,
                     "require_reservation":false,"min_android_version":6,"min_ios_version":{"major":12},
                     "priority":1}]})",
                   " 0: 80412|Harvest Valley|Reach level 15|https://cdn.example/80412.png|"
                   "https://track.example/c?s={subid}&t={subid}|2.75|0.0421||"},
        RecordCase{"ayeT: numeric texts read into numbers, missing members stay empty", Ayet,
                   R"({"Status":"success","NUM_OFFERS":"2","offers":[{"id":"80413","payout_usd":"2.50"},{}]})",
                   " 0: 80413|||||2.5|0||; 0|||||0|0||"},
        RecordCase{"ayeT: a kept member of any type, even one its record could not hold, is skipped", Ayet,
                   R"({"offers":[{"id":7,"conversion_time":"soon","tags":["games"],"countries":"US","score":{},
                     "platforms":null,"priority":1.5,"name":"Seven"}]})",
                   " 0: 7|Seven||||0|0||"},
        RecordCase{"OfferToro: the category map is skipped and the offers still come", OfferToro,
                   R"({"query":{"pubid":"12345","appid":"67890","country":"US","platform":"mobile"},
                     "response":{"currency_name":"Coins","offers_count":1,"offers":[{"offer_id":"1207502",
                       "offer_name":"Pirate Bay Slots","offer_desc":"Spin.","call_to_action":"Install and spin",
                       "disclaimer":"New users only","offer_url":"https://toro.example/c?o=1207502",
                       "offer_url_easy":"https://toro.example/c?o=1207502&u=[USER_ID]","payout":1.2,
                       "payout_type":"CPA","amount":1200,"image_url":"https://cdn.example/1207502.png",
                       "image_url_220x124":"https://cdn.example/1207502-w.png","countries":["US"],
                       "platform":"mobile","category":{"1":"Games","7":"Casual"},"device":"android",
                       "preview_url":"https://play.example/slots","package_id":"com.example.slots",
                       "verticals":[{"vertical_id":"1","vertical_name":"Games"}]}]},"error":""})",
                   " 0  []  0: 1207502|Pirate Bay Slots|Install and spin|New users only|"
                   "https://toro.example/c?o=1207502&u=[USER_ID]|1.2|1200|https://cdn.example/1207502.png|"},
        RecordCase{"OfferToro: a refusal reads as no offers, its error unread", OfferToro,
                   R"({"error":"Invalid pubid, appid or secretkey"})", " 0  []  0: "},
        RecordCase{"own feed: the status word is read past, numbers keep their text", Zelvora,
                   R"({"code":"rZelvoraOffersReceived","data":[{"id":3001,"anchor":"Harvest","requirements":"Play",
                     "icon":"https://q.example/img/3001.png","payout":"2.40","click_url":"https://q.example/go/3001",
                     "handler_url":"https://q.example/Authenticate","country":"ALL"},
                     {"id":"3002","payout":1.5}]})",
                   "3001|Harvest|Play|https://q.example/img/3001.png|2.40|https://q.example/go/3001|"
                   "https://q.example/Authenticate; 3002||||1.5||"},
        RecordCase{"Pollfish: surveys read, a numeric text into an integer", Pollfish,
                   R"({"surveys":[{"survey_id":50171,"survey_cpa":"75","survey_class":"Pollfish/Basic",
                     "survey_ir":42,"survey_loi":12,"survey_lang":"en","reward_name":"Coins","reward_value":750,
                     "survey_link":"https://wss.example/s?id=50171","remaining_completes":80}],
                     "hasDemographics":true})",
                   "50171|75|42|12|https://wss.example/s?id=50171"},
        RecordCase{"Pollfish: a fraction for an integer refuses the answer, naming the member", Pollfish,
                   R"({"surveys":[{"survey_id":1},{"survey_id":2,"survey_cpa":0.75}]})",
                   "refused at surveys[1].survey_cpa"}));

// Null never refuses an answer here: a null status stays 0, a null deliveryDate stays empty, and a
// null data list becomes an empty one, so the opened chest reads "successChestOpen 32 500: ".
// Numbers may arrive quoted, as "250" does for a fee, but "lots" refuses the list at
// data[0].entryFee. Names match in any case, so "DeliveryDate" and "ID" are found.
INSTANTIATE_TEST_SUITE_P(
    Backend, RecordsRead,
    testing::Values(RecordCase{"store listings: a price as text, an unknown member skipped", Listings,
                               R"({"code":"rListingsReceived","data":[{"id":7,"type":"mystery","textId":"MB-7",
                     "name":"Mystery Box","description":"A box.","deliveryTime":"1-2 days","price":"1.5",
                     "topPrizes":"Phone,Console","otherPrizes":"Sticker","treshold":3,
                     "icon":"https://q.example/img/box.png","stock":{"left":4}},{"ID":8,"Price":2}]})",
                               "rListingsReceived: 7|mystery|Mystery Box|A box.|1-2 days|1.5|Phone,Console|Sticker|3|"
                               "https://q.example/img/box.png; 8|||||2|||0|"},
                    RecordCase{"giveaways: null keeps the default, so the status reads as ended", Giveaways,
                               R"({"code":"rGiveawaysReceived","data":[{"index":0,"id":4,"code":"GW4","name":"Console",
                     "entryFee":"250","started":1700000000,"ends":1700600000,"icon":"https://q.example/img/gw.png",
                     "participants":3,"status":1,"winner":""},{"id":5,"status":null,"winner":"Ann B."}]})",
                               "rGiveawaysReceived: 4|GW4|Console|250|1700600000|https://q.example/img/gw.png|3|1|; "
                               "5|||0|0||0|0|Ann B."},
                    RecordCase{"giveaways: a fee that is no number refuses the list", Giveaways,
                               R"({"code":"rGiveawaysReceived","data":[{"id":4,"entryFee":"lots"}]})",
                               "refused at data[0].entryFee"},
                    RecordCase{"deliveries: a null date text stays empty", Deliveries,
                               R"({"code":"successGetPurchases","data":[{"id":11,"textId":"QM1f","name":"Gift card",
                     "date":1700000000,"status":2,"DeliveryDate":"2024-06-01"},
                     {"id":12,"name":"PayPal withdrawal: 7.50 USD","date":"1700000100","deliveryDate":null}]})",
                               "successGetPurchases: 11|QM1f|Gift card|1700000000|2|2024-06-01; "
                               "12||PayPal withdrawal: 7.50 USD|1700000100|0|"},
                    RecordCase{"chest items", Chest,
                               R"({"code":"successChestItems","data":[{"id":31,"title":"50 Coins",
                     "imageUrl":"https://q.example/img/c50.png","description":"A few coins","ord":1},
                     {"id":32,"title":"Gold bar","ord":2}]})",
                               "successChestItems 0 0: 31|50 Coins|https://q.example/img/c50.png|A few coins|1; "
                               "32|Gold bar|||2"},
                    RecordCase{"chest opened: the prize beside the status word", Chest,
                               R"({"code":"successChestOpen","data":null,"winId":32,"winCoins":"500"})",
                               "successChestOpen 32 500: "},
                    RecordCase{"referral dashboard", Referral,
                               R"({"code":"successReferralDashboard","data":{"referralCode":"ANN15","referralUses":4,
                     "referralEarnings":"200"}})",
                               "successReferralDashboard: ANN15|4|200"},
                    RecordCase{"referral dashboard of a non-partner: empty figures", Referral,
                               R"({"code":"notReferralPartner","data":{}})", "notReferralPartner: |0|0"},
                    RecordCase{
                        "admin dashboard: the user id as bytes", Admin,
                        R"({"code":"transactionsListed","data":[{"id":9,"name":"Daily survey","provider":"Pollfish",
                     "transactionId":"pf-1","offerId":"s-9","userId":{"type":"Buffer","data":[1,35,255]},
                     "payout":-40,"status":"1","date":1700000200}]})",
                        "transactionsListed: 9|Daily survey|Pollfish|pf-1|s-9|Buffer(1; 35; 255)|-40|1|1700000200"}));

// These files may hold members that are no longer wanted, numbers for texts or names in another
// case. The second offer shows it: "ID" and a bare Reward of 0.5 give "18|||0.5" followed by five
// empty members.
INSTANTIATE_TEST_SUITE_P(
    SideFiles, RecordsRead,
    testing::Values(
        RecordCase{"My Offers: the picture placeholder is read past, a missing status stays empty", MyOffers,
                   R"([{"id":"17","title":"Play 17","provider":"AdGateMedia","reward":"0.53",
                      "requirements":"Reach level 5","clickUrl":"https://offers.example/c?u=1","handlerUrl":"",
                      "photoUrl":"https://offers.example/p.png","sprite":{"instanceID":0},"status":"1"},
                     {"ID":"18","Reward":0.5}])",
                   "17|Play 17|AdGateMedia|0.53|Reach level 5|https://offers.example/c?u=1||"
                   "https://offers.example/p.png|1; 18|||0.5|||||"},
        RecordCase{"transactions", Transactions,
                   R"([{"name":"GWY: Console...","provider":"Quillmark","transactionId":"a1","offerId":"GW4",
                      "payout":-250,"status":"1","date":1700000300},{"payout":"100","status":0}])",
                   "GWY: Console...|Quillmark|a1|GW4|-250|1|1700000300; ||||100|0|0"}));

// The survey request goes out as JSON text in this member order, with these fixed values.
TEST(Records, PollfishRequestIsWrittenInItsMemberOrder) {
    // The fields set here are those that change from request to request; the encryption, version,
    // flags and content type in the expected text come from the record's own defaults.
    PollfishFeed::Request request;
    request.api_key = "key";
    request.device_id = "gaid";
    request.request_uuid = "user";
    request.ip = "203.0.113.7";
    request.timestamp = "1717000000";
    request.locale = "US";
    // The written order is that of the record and not of the assignments above: locale is set
    // right after timestamp but comes out after content_type. The comparison is on the exact text,
    // so moving a member in the record fails here.
    EXPECT_EQ(json::WriteObject(request),
              R"({"api_key":"key","device_id":"gaid","request_uuid":"user","ip":"203.0.113.7",)"
              R"("timestamp":"1717000000","encryption":"NONE","version":7,"os":0,"always_return_content":true,)"
              R"("offerwall":true,"content_type":"json","locale":"US","debug":false})");
}

// --- the picture shared by the copies of a record ---

auto& PictureOf(OfferClass::Offer& r) {
    return r.sprite;
}
auto& PictureOf(StoreClass::Listing& r) {
    return r.spriteIcon;
}
auto& PictureOf(StoreClass::Giveaway& r) {
    return r.spriteIcon;
}

// Two by two pixels at four bytes each make the 16 bytes below. Each call creates a new image, so
// comparing pointers tells whether two records share a picture or merely have equal ones.
std::shared_ptr<const Image> APicture() {
    auto image = std::make_shared<Image>();
    image->width = image->height = 2;
    image->rgba.assign(16, 0xff);
    return image;
}

// An empty fixture that runs each test below once per record type. A new record with a picture
// needs an entry in the type list and a PictureOf overload.
template <class Record>
class SharedPictureTest : public testing::Test {};

using PictureRecords = testing::Types<OfferClass::Offer, StoreClass::Listing, StoreClass::Giveaway>;
TYPED_TEST_SUITE(SharedPictureTest, PictureRecords);

// A card keeps its record, the popup it opens and the cached list (or My
// Offers) hold copies, and the picture arrives at the card afterwards.
TYPED_TEST(SharedPictureTest, APictureSetOnOneHolderReachesEveryCopy) {
    // The list comes first and the others are copied from it in a chain, list to card to popup to
    // My Offers, so the sharing has to survive a copy of a copy.
    std::vector<TypeParam> list(1);
    TypeParam card = list[0];
    TypeParam popup = card;
    std::vector<TypeParam> myOffers;
    myOffers.insert(myOffers.begin(), popup);
    // A hundred additions make the vector reallocate. A picture tied to a record's address would
    // be lost at that point; one reached through shared ownership is not.
    for (int i = 0; i < 100; ++i) myOffers.emplace_back();  // the list grows and moves its records

    auto picture = APicture();
    // Set after the copies were made, so the picture cannot have travelled with them: the three
    // checks below pass only if the copies refer to one common holder.
    PictureOf(card).Set(picture);
    EXPECT_EQ(PictureOf(popup).Get(), picture);
    EXPECT_EQ(PictureOf(list[0]).Get(), picture);
    EXPECT_EQ(PictureOf(myOffers[0]).Get(), picture);

    // The change is made through another holder than before, which shows that no record is the
    // owner: unsetting through the popup clears the card and My Offers too.
    PictureOf(popup).Set(nullptr);  // a card that unsets its picture
    EXPECT_EQ(PictureOf(card).Get(), nullptr);
    EXPECT_EQ(PictureOf(myOffers[0]).Get(), nullptr);
}

TYPED_TEST(SharedPictureTest, RecordsMadeApartHavePicturesOfTheirOwn) {
    // The same text suits the three record types, because a bare number is accepted for an id
    // whether the record keeps it as a text or as a number.
    auto read = json::ReadArray<TypeParam>(std::string(R"([{"id":1},{"id":2}])"));
    ASSERT_TRUE(read) << read.error().message;
    TypeParam fresh;
    // Sharing starts with a copy and not with the type: a picture set on the first record must not
    // show on the second one from the same array, nor on a default-made record.
    PictureOf((*read)[0]).Set(APicture());
    EXPECT_EQ(PictureOf((*read)[1]).Get(), nullptr);
    EXPECT_EQ(PictureOf(fresh).Get(), nullptr);

    // Assigning a record makes it a copy of that one, sharing its picture from then on.
    fresh = (*read)[0];
    // The picture was set on the source before the assignment, so finding it here means that the
    // assignment replaced the holder the record had of its own.
    EXPECT_NE(PictureOf(fresh).Get(), nullptr);
    // For the picture a move has to act like a copy. If the holder were moved out, the source
    // would be left without one and could not see what is set on the new record.
    TypeParam moved = std::move((*read)[1]);
    // Set after the move and read through the source on the next line, which passes only when both
    // still refer to the same holder.
    PictureOf(moved).Set(APicture());
    EXPECT_EQ(PictureOf((*read)[1]).Get(), PictureOf(moved).Get()) << "a moved-from record still has its picture";
}

TYPED_TEST(SharedPictureTest, ThePictureIsNeverWritten) {
    TypeParam record;
    // The text of a default record before it gets a picture, kept as the measure for the text
    // written afterwards.
    std::string without = json::WriteObject(record);
    PictureOf(record).Set(APicture());
    // An equal text shows that neither the image nor a sign of its presence reaches the file or
    // the wire.
    EXPECT_EQ(json::WriteObject(record), without);
    // The search for "sprite" also matches "spriteIcon", so one check covers the member names of
    // the three record types.
    EXPECT_EQ(without.find("sprite"), std::string::npos);
}

}  // namespace
