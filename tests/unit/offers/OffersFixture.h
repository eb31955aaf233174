#pragma once
// A returning user on the fake platform, with the offer details popup and
// My Offers as the app registers them, and helpers to open them on records.

#include <string>
#include <utility>
#include <vector>

#include "core/GeneralMessageBanner.h"
#include "core/records/OfferClass.h"
#include "net/NETREK.h"
#include "platform/json/JsonRecord.h"
#include "support/AppFixture.h"

// A display record as an offerwall builds it: status "0", the user's
// identifiers in the start address's query.
inline OfferClass::Offer MakeOffer(const std::string& id, const std::string& provider = "AdGateMedia",
                                   const std::string& reward = "0.53") {
    OfferClass::Offer o;
    o.id = id;
    o.title = "Offer " + id;
    o.provider = provider;
    o.reward = reward;
    o.requirements = "Install and reach level 5";
    o.clickUrl = "https://offers.example.org/start/" + id + "?user=u-42&gaid=gaid-7";
    o.photoUrl = "https://cdn.example.org/icons/" + id + ".png?sig=abc";
    o.status = "0";
    return o;
}
inline OfferClass::Offer OwnFeedOffer(const std::string& id) {
    OfferClass::Offer o = MakeOffer(id, "ZELVORA", "1.25");
    o.handlerUrl = "http://127.0.0.1:8340/zelvora/convert";
    return o;
}

class OffersFixture : public AppFixture {
protected:
    void SetUp() override {
        QuietHome();
        Launch(true);
        controller->coinBuyValue = 100;
        controller->userId = "u-42";
        controller->googleAdvertisingId = "gaid-7";
        controller->token = "session-token-9";
        fake.log.lines.clear();
    }

    // Opens the details popup through the controller, as a card does, and
    // lets it start.
    Node& OpenInfo(const OfferClass::Offer& record) {
        Node* popup = controller->DisplayOfferInfo(record);
        if (!popup) FailLookup("the controller opened no details popup");
        Step(1);
        return *popup;
    }

    // Title and message of every open message popup, from the bottom.
    std::vector<std::pair<std::string, std::string>> Messages() const {
        std::vector<std::pair<std::string, std::string>> shown;
        for (Node* p : PopupsNamed("GeneralMessageBanner"))
            shown.emplace_back(TextAt(*p, "textTitle"), TextAt(*p, "textMessage"));
        return shown;
    }

    // The My Offers side file as it was last written.
    std::vector<OfferClass::Offer> SavedMyOffers() const {
        auto it = fake.storage.files.find("AdGateMedia_MyOffers.json");
        if (it == fake.storage.files.end()) FailLookup("the My Offers side file was never written");
        auto read = json::ReadArray<OfferClass::Offer>(it->second);
        if (!read) FailLookup("the My Offers side file does not read: " + read.error().message);
        return std::move(*read);
    }

    static std::vector<std::string> IdsOf(const std::vector<OfferClass::Offer>& offers) {
        std::vector<std::string> ids;
        for (const auto& o : offers) ids.push_back(o.id);
        return ids;
    }

    // Indices of the exchanges sent to an address, in start order.
    std::vector<std::size_t> ExchangesTo(const std::string& address) const {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < fake.http.exchanges.size(); ++i)
            if (fake.http.exchanges[i].request.url.starts_with(address + "?")) found.push_back(i);
        return found;
    }

    // Answers a backend exchange with an envelope and lets the popup see it.
    void Answer(std::size_t index, const std::string& code, const std::string& data = "") {
        fake.http.Respond(index, 200, json::WriteObject(NETREK::Response{code, data}));
        Step(2);
    }
};
