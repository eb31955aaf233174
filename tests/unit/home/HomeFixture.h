/*
 * Lets a test drive the home page while playing the server itself. The constructor fills the
 * template tables, so they are ready before a launch builds pages from them. After launching, a
 * test looks up a request by its intent, answers it by index with JSON from the static builders,
 * and the frames stepped there let the page react. Results are then read from the current page,
 * the open popups or the recording fields.
 */
#pragma once
// The app on the fake platform with the real home and history pages, a
// counting banner-ad component, and rating and won-chest popups that record
// what they were opened for.

#include <array>
#include <string>
#include <vector>

#include "core/BannerAdController.h"
#include "core/GeneralMessageBanner.h"
#include "core/records/OfferClass.h"
#include "home/HomeCanvas.h"
#include "home/TransactionsCavas.h"
#include "net/NETREK.h"
#include "platform/json/JsonRecord.h"
#include "support/AppFixture.h"
#include "support/BindingErrors.h"

class CountingBannerAds final : public BannerAdController {
    QM_COMPONENT(CountingBannerAds)

public:
    void Start() override {
        // Registers this component as the controller's ad controller, so banner calls made through
        // that pointer reach the counter. When no controller is found, nothing is registered.
        if (Controller* c = Controller::Find(engine())) c->adController = this;
    }
    void RequestBanner() override { ++requested; }
    void DestroyBanner() override {}
    int requested = 0;
};

class HomeFixture : public AppFixture {
protected:
    HomeFixture() {
        templates.pages[PageId::home] = &HomeCanvas::Template;
        templates.pages[PageId::transactions] = &TransactionsCavas::Template;
        // Both popup factories capture the fixture, so they must not run after it is destroyed.
        // They record when the popup is built and return a bare node.
        templates.popups[PopupId::rating] = [this] {
            ++ratingPrompts;
            return std::make_unique<Node>("TestRatingBanner");
        };
        templates.popups.wonChest = [this](const std::string& type) {
            wonChests.push_back(type);
            return std::make_unique<Node>("TestChestWonBanner");
        };
        // BannerRequests looks for this component on the node tagged Controller::kTag, so it
        // relies on the app node carrying that tag.
        templates.applicationComponents = [](Node& app) { app.AddComponent<CountingBannerAds>(); };
    }

    // A returning user: a save file of the given record, so the run opens "home".
    void LaunchReturning(const SaveController& save = SampleAccount()) {
        // The save must be in storage before Launch, or the run would start without it.
        fake.storage.files["data.bin"] = save.Encode();
        Launch(false);
    }

    HomeCanvas& Home() const { return ComponentOf<HomeCanvas>(Page()); }
    Node& PageNode(std::string_view name) const { return NodeAt(Page(), name); }
    int BannerRequests() const {
        return ComponentOf<CountingBannerAds>(NodeWithTag(engine, Controller::kTag)).requested;
    }

    // Indices of the exchanges that carried an intent, in start order.
    std::vector<std::size_t> Exchanges(std::string_view verb) const {
        std::vector<std::size_t> found;
        // The trailing "&" stops a verb from matching a longer one: "Check" does not find
        // "intent=CheckUpdates&". It also means an intent that ends the URL is not found. Answered
        // exchanges are still listed.
        const std::string needle = "intent=" + std::string(verb) + "&";
        for (std::size_t i = 0; i < fake.http.exchanges.size(); ++i)
            if (fake.http.exchanges[i].request.url.find(needle) != std::string::npos) found.push_back(i);
        return found;
    }

    // Answers the exchange, lets the runner receive it, then lets the page act on it.
    void Answer(std::size_t index, const std::string& code, const std::string& data) {
        // The code travels inside the body under HTTP status 200; use AnswerRaw for transport
        // errors or malformed bodies.
        AnswerRaw(index, 200, json::WriteObject(NETREK::Response{code, data}));
    }
    void AnswerRaw(std::size_t index, long status, const std::string& body) {
        fake.http.Respond(index, status, body);
        Step(2);
    }

    // Runs frames until the update check has gone out; its exchange index.
    std::size_t SendUpdateCheck() {
        Step(20);
        auto sent = Exchanges("CheckUpdates");
        // A non-fatal check, because gtest's ASSERT macros need a void function. With nothing
        // sent, the test is already marked failed and 0 is only a placeholder index.
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? 0 : sent.front();
    }

    // The messages shown so far and still open, as "title / text".
    std::vector<std::string> Messages() const {
        std::vector<std::string> shown;
        for (Node* p : PopupsNamed("GeneralMessageBanner"))
            shown.push_back(TextAt(*p, "textTitle") + " / " + TextAt(*p, "textMessage"));
        return shown;
    }

    static OfferClass::Transaction Record(std::string id, std::int32_t payout = 100, std::string name = "Offer",
                                          std::string status = "1") {
        OfferClass::Transaction t;
        t.name = std::move(name);
        t.provider = "AdGem";
        t.transactionId = std::move(id);
        // Built from t.transactionId because id has been moved from by now; id "7" gives
        // "offer-7".
        t.offerId = "offer-" + t.transactionId;
        t.payout = payout;
        t.status = std::move(status);
        t.date = 1'700'000'000;
        return t;
    }

    // Chest counts run wood, iron, bronze, silver, gold, so {0, 2, 0, 0, 1} means two iron and one
    // gold; the default is none.
    static HomeCanvas::Main MainRecord(const std::string& coins = "1200", std::array<int, 5> chests = {}) {
        HomeCanvas::Main m;
        m.coins = coins;
        m.coinsEarned = "3400";
        m.coinValue = "1000";
        m.coinBuyValue = "1500";
        m.tutorialOfferReward = "650";
        m.minimumPaypalTreshold = "5000";
        m.isReferralPartner = 1;
        m.enableAdgatemedia = 0;
        m.enableIronsrc = 1;
        m.enableAdgem = 0;
        m.enableAyet = 1;
        m.enablePollfish = 0;
        m.enableZelvora = 0;
        m.coinsPerReferral = 25;
        m.woodChests = chests[0];
        m.ironChests = chests[1];
        m.bronzeChests = chests[2];
        m.silverChests = chests[3];
        m.goldChests = chests[4];
        return m;
    }
    static std::string MainJson(const std::string& coins = "1200", std::array<int, 5> chests = {}) {
        return json::WriteObject(MainRecord(coins, chests));
    }
    static std::string RootJson(const std::vector<OfferClass::Transaction>& received, const std::string& coins = "1200",
                                std::array<int, 5> chests = {}) {
        return json::WriteObject(HomeCanvas::Root{MainRecord(coins, chests), json::WriteArray(received)});
    }

    // Chest types in the order their popups were built, repeats included.
    std::vector<std::string> wonChests;
    int ratingPrompts = 0;
};
