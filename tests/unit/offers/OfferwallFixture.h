#pragma once
// The app on the fake platform, logged in, with the real offer-wall pages:
// a table describing each provider page to the shared tests, and helpers to
// open a page at a chosen list age, answer its feed request and read its
// slots.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/records/ProviderFeeds.h"
#include "net/NETREK.h"
#include "offers/OfferwallOffer.h"
#include "platform/json/JsonRecord.h"
#include "support/AppFixture.h"

namespace offerwall_test {

// Offer k of a generated list: id, title "Offer k", a payout of 1.00 and
// icon k. Ids of the providers with numeric ids start at 1.
inline std::string IconOf(int k) {
    return "https://img.example/icon-" + std::to_string(k) + ".png";
}

inline AdGateMediaFeed::OfferAdgatemedia AdGateMediaOffer(int k) {
    AdGateMediaFeed::OfferAdgatemedia o;
    o.id = "a" + std::to_string(k);
    o.anchor = "Offer " + std::to_string(k);
    o.requirements = "Install";
    o.icon = IconOf(k);
    o.epc = "0.10";
    o.payout = "1.00";
    o.click_url = "https://adgate.example/click?u=";
    return o;
}
inline AdGemFeed::OfferAdgem AdGemOffer(int k) {
    AdGemFeed::OfferAdgem o;
    o.campaign_id = "g" + std::to_string(k);
    o.name = "Offer " + std::to_string(k);
    o.icon = IconOf(k);
    o.amount = "100";
    o.epc = "0.10";
    o.url = "https://adgem.example/go";
    return o;
}
inline AyetFeed::OfferAyet AyetOffer(int k) {
    AyetFeed::OfferAyet o;
    o.id = k + 1;
    o.name = "Offer " + std::to_string(k);
    o.icon = IconOf(k);
    o.payout_usd = 1;
    o.epc = 0.1;
    o.tracking_link = "https://ayet.example/t?s={subid}";
    return o;
}
inline OfferToroFeed::OfferToro ToroOffer(int k) {
    OfferToroFeed::OfferToro o;
    o.offer_id = "t" + std::to_string(k);
    o.offer_name = "Offer " + std::to_string(k);
    o.image_url = IconOf(k);
    o.payout = 1;
    o.amount = 100;
    o.offer_url_easy = "https://toro.example/o?u=[USER_ID]";
    return o;
}
inline ZelvoraFeed::OfferZelvora ZelvoraOffer(int k) {
    ZelvoraFeed::OfferZelvora o;
    o.id = k + 1;
    o.anchor = "Offer " + std::to_string(k);
    o.icon = IconOf(k);
    o.payout = "1.00";
    o.click_url = "https://zelvora.example/c";
    o.handler_url = "http://127.0.0.1:8340/Authenticate";
    return o;
}
inline PollfishFeed::Survey Survey(int k) {
    PollfishFeed::Survey s;
    s.survey_id = k + 1;
    s.survey_cpa = 100;
    s.survey_loi = k + 1;
    s.survey_ir = 50;
    s.survey_link = "https://pollfish.example/s/" + std::to_string(k);
    return s;
}

template <class Make>
auto Generate(int n, Make make) {
    std::vector<decltype(make(0))> list;
    for (int k = 0; k < n; ++k) list.push_back(make(k));
    return list;
}

// How the shared tests see one provider page.
struct Provider {
    std::string page;  // the router's name
    std::string root;  // the page class, its template's root
    std::string logTag;
    std::int32_t Controller::*time;
    std::int32_t cacheSeconds;
    bool timeWhenSent;
    // Puts n generated offers into the application state.
    std::function<void(Controller&, int n)> fill;
    // A body answering the feed request with n generated offers.
    std::function<std::string(int n)> answer;
    std::function<std::size_t(const Controller&)> count;
    // Gives offer k of the list another picture address (adapters only).
    std::function<void(Controller&, int k, const std::string&)> setPicture = {};
};

inline void PrintTo(const Provider& p, std::ostream* os) {
    *os << p.root;
}

inline std::string Envelope(const std::string& code, const std::string& data) {
    return json::WriteObject(NETREK::Response{code, data});
}

inline const std::vector<Provider>& Adapters() {
    static const std::vector<Provider> all{
        {"offersAdgatemedia", "AdGateMediaAPI", "[AdGateMedia]", &Controller::updatedAdgatemediaOfferTime, 180, false,
         [](Controller& c, int n) { c.adgatemediaOfferList = Generate(n, AdGateMediaOffer); },
         [](int n) { return Envelope("rAdgatemediaOffersReceived", json::WriteArray(Generate(n, AdGateMediaOffer))); },
         [](const Controller& c) { return c.adgatemediaOfferList.size(); },
         [](Controller& c, int k, const std::string& u) { c.adgatemediaOfferList[k].icon = u; }},
        {"offersAdgem", "AdGemAPI", "[AdGem]", &Controller::updatedAdgemOfferTime, 180, true,
         [](Controller& c, int n) { c.adgemOfferList = Generate(n, AdGemOffer); },
         [](int n) {
             return json::WriteObject(AdGemFeed::Root{"success", {AdGemFeed::Data{Generate(n, AdGemOffer)}}});
         },
         [](const Controller& c) { return c.adgemOfferList.size(); },
         [](Controller& c, int k, const std::string& u) { c.adgemOfferList[k].icon = u; }},
        {"offersAyet", "AyetAPI", "[AyeT]", &Controller::updatedAyetOfferTime, 180, false,
         [](Controller& c, int n) { c.ayetOfferList = Generate(n, AyetOffer); },
         [](int n) {
             return json::WriteObject(AyetFeed::Root{"success", n, Generate(n, AyetOffer)});
         },
         [](const Controller& c) { return c.ayetOfferList.size(); },
         [](Controller& c, int k, const std::string& u) { c.ayetOfferList[k].icon = u; }},
        {"offersOffertoro", "OfferToroAPI", "[OfferToro]", &Controller::updatedToroOfferTime, 180, true,
         [](Controller& c, int n) { c.toroOfferList = Generate(n, ToroOffer); },
         [](int n) {
             return json::WriteObject(OfferToroFeed::Root{{}, {"Coins", n, Generate(n, ToroOffer)}, ""});
         },
         [](const Controller& c) { return c.toroOfferList.size(); },
         [](Controller& c, int k, const std::string& u) { c.toroOfferList[k].image_url = u; }},
        {"offersZelvora", "ZelvoraAPI", "[ZELVORA]", &Controller::updatedZelvoraOfferTime, 180, true,
         [](Controller& c, int n) { c.zelvoraOfferList = Generate(n, ZelvoraOffer); },
         [](int n) {
             return json::WriteObject(ZelvoraFeed::Root{"rZelvoraOffersReceived", Generate(n, ZelvoraOffer)});
         },
         [](const Controller& c) { return c.zelvoraOfferList.size(); },
         [](Controller& c, int k, const std::string& u) { c.zelvoraOfferList[k].icon = u; }},
    };
    return all;
}

inline const Provider& SurveyWall() {
    static const Provider wall{"offersPollfish",
                               "PollfishAPI",
                               "[Pollfish]",
                               &Controller::updatedPollfishOfferTime,
                               120,
                               false,
                               [](Controller& c, int n) { c.pollfishSurveyList = Generate(n, Survey); },
                               [](int n) {
                                   return json::WriteObject(PollfishFeed::Root{Generate(n, Survey), false});
                               },
                               [](const Controller& c) { return c.pollfishSurveyList.size(); }};
    return wall;
}

// The title the card of generated offer k shows.
inline std::string TitleOf(const Provider& p, int k) {
    if (p.root == "PollfishAPI") return "Complete the " + std::to_string(k + 1) + " min survey";
    return "Offer " + std::to_string(k);
}

// Every page with offer slots: the five adapters and the survey wall.
inline std::vector<Provider> AllWalls() {
    std::vector<Provider> all = Adapters();
    all.push_back(SurveyWall());
    return all;
}

class OfferwallFixture : public AppFixture {
protected:
    static constexpr const char* kAdvertisingId = "38400000-8cf0-11bd-b23e-10b96e40000d";
    static constexpr const char* kIP = "203.0.113.7";

    OfferwallFixture() {
        auto& p = fake.settings.providers;
        p.adgem_base_url = "https://api.adgem.example";
        p.adgem_app_id = "4821";
        p.ayet_base_url = "https://www.ayet.example";
        p.ayet_placement_id = "7310";
        p.ayet_api_key = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
        p.offertoro_base_url = "https://www.offertoro.example";
        p.offertoro_pub_id = "12345";
        p.offertoro_app_id = "67890";
        p.offertoro_secret_key = "aa11bb22cc33dd44ee55ff6677889900";
        p.pollfish_base_url = "https://wss.pollfish.example";
        p.pollfish_api_key = "1b4e28ba-2fa1-11d2-883f-0016d3cca427";
        p.pollfish_test_device_id = "00000000-0000-0000-0000-000000000000";
    }

    // A returning user on a quiet home page (it sends nothing).
    void LaunchUser() {
        QuietHome();
        fake.storage.files["data.bin"] = SampleAccount().Encode();
        Launch(false);
        controller->IP = kIP;
        controller->googleAdvertisingId = kAdvertisingId;
        controller->coinBuyValue = 100;
        controller->countryCode = "US";
    }

    // Whole Unix seconds now, as the pages read them.
    std::int32_t Unix() const { return controller->GetUnix(); }
    // Moves the clock to just after the start of the next second, so a test
    // that counts seconds is not cut by a tick in the middle of it.
    void AlignClock() { fake.clock.Set(std::floor(fake.clock.UnixNow()) + 1.05); }

    // Opens a page whose list was fetched `age` seconds before the page starts.
    void Open(const Provider& p, std::int32_t age) {
        AlignClock();
        controller->*p.time = Unix() - age;
        controller->SwitchPage(p.page);
        Step(2);
        ASSERT_EQ(Page().name(), p.root);
    }
    // Opens a page with n cached offers.
    void OpenCached(const Provider& p, int n) {
        if (!controller) LaunchUser();
        p.fill(*controller, n);
        Open(p, 0);
    }
    // Opens a page that asks for its list and answers with `body`.
    void OpenAndAnswer(const Provider& p, const std::string& body) {
        if (!controller) LaunchUser();
        const std::size_t before = fake.http.exchanges.size();
        Open(p, p.cacheSeconds);
        ASSERT_EQ(fake.http.exchanges.size(), before + 1) << "the page asks for its list";
        Answer(before, body);
    }
    void Answer(std::size_t exchange, const std::string& body) {
        fake.http.Respond(exchange, 200, body);
        Step(2);
    }

    Node& Slot(int k) const { return NodeAt(Page(), "objectOffers", static_cast<std::size_t>(k)); }
    OfferwallOffer& Card(int k) const { return ComponentOf<OfferwallOffer>(Slot(k)); }
    int VisibleSlots() const {
        int shown = 0;
        for (Node* n : Page().FindAll("objectOffers")) shown += n->visible ? 1 : 0;
        return shown;
    }
    // The titles of the shown cards, top to bottom.
    std::vector<std::string> ShownTitles() const {
        std::vector<std::string> titles;
        for (Node* n : Page().FindAll("objectOffers"))
            if (n->visible) titles.push_back(TextAt(*n, "textAnchor"));
        return titles;
    }
    std::vector<std::string> ShownIds() const {
        std::vector<std::string> ids;
        for (Node* n : Page().FindAll("objectOffers"))
            if (n->visible) ids.push_back(ComponentOf<OfferwallOffer>(*n).offer->id);
        return ids;
    }
    Node& PageNode(std::string_view name) const { return NodeAt(Page(), name); }
    Node& MenuButton(int k) const { return NodeAt(Page(), "menuButtons", static_cast<std::size_t>(k)); }
    bool Usable(Node& button) const { return WidgetOf<Button>(button).usable; }
    std::vector<std::string> Messages() const {
        std::vector<std::string> shown;
        for (Node* p : PopupsNamed("GeneralMessageBanner"))
            shown.push_back(TextAt(*p, "textTitle") + " / " + TextAt(*p, "textMessage"));
        return shown;
    }
    int LogCount(std::string_view text) const {
        int found = 0;
        for (auto& l : fake.log.lines) found += l.text.find(text) != std::string::npos ? 1 : 0;
        return found;
    }
};

}  // namespace offerwall_test
