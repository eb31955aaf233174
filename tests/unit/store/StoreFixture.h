/*
 * SetUp starts the app on an encoded sample save, and a test then opens a store page, finds the
 * requests that page sent by their intent and answers them. Exchanges returns positions in
 * fake.http.exchanges, and the answer helpers take those same positions. Bodies are written from
 * the program's own record types, and two frames are stepped after an answer, so a test can look
 * at the page straight away.
 */
#pragma once
// The sample account on the fake platform with a quiet home page and the
// real store pages, and helpers that answer the store's intents.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/SaveController.h"
#include "core/records/StoreClass.h"
#include "net/NETREK.h"
#include "platform/json/JsonRecord.h"
#include "support/AppFixture.h"
#include "support/BindingErrors.h"
#include "support/FakeHttp.h"

inline StoreClass::Listing MakeListing(std::int32_t id, const std::string& type, double price = 1.5) {
    StoreClass::Listing l;
    l.id = id;
    l.type = type;
    l.textId = "L" + std::to_string(id);
    l.name = "Listing " + std::to_string(id);
    l.description = "About listing " + std::to_string(id);
    l.deliveryTime = "1-3 days";
    l.price = price;
    l.icon = "http://127.0.0.1:8340/img/listing" + std::to_string(id) + ".png";
    return l;
}

// Ids count from 1, so n = 2 gives "Listing 1" and "Listing 2"; n = 0 gives an empty list.
inline std::vector<StoreClass::Listing> MakeListings(int n, const std::string& type) {
    std::vector<StoreClass::Listing> all;
    for (int i = 1; i <= n; ++i) all.push_back(MakeListing(i, type));
    return all;
}

class StoreFixture : public AppFixture {
protected:
    void SetUp() override {
        QuietHome();
        SaveController save = SampleAccount();
        // Stored before Launch, so the account's file is in place when the app starts.
        fake.storage.files["data.bin"] = save.Encode();
        Launch(false);
        // Drops what the launch logged, so a test sees only lines of its own.
        fake.log.lines.clear();
    }
    void Open(const std::string& page) {
        controller->SwitchPage(page);
        Step(2);  // created, then started
    }
    // The listings page of a type, as a category button opens it.
    void OpenListings(const std::string& type) {
        controller->SwitchPage("viewListings");
        // Set before the two steps, because the page is created and started in them and needs its
        // type by then.
        controller->viewListings = type;
        Step(2);
    }

    std::vector<std::size_t> Exchanges(std::string_view verb) const {
        std::vector<std::size_t> found;
        // The closing "&" makes the verb match whole: "GetStore" does not find
        // "intent=GetStoreListings&". It also means that the intent must be followed by another
        // argument.
        const std::string needle = "intent=" + std::string(verb) + "&";
        for (std::size_t i = 0; i < fake.http.exchanges.size(); ++i)
            if (fake.http.exchanges[i].request.url.find(needle) != std::string::npos) found.push_back(i);
        return found;
    }
    std::vector<std::string> ArgumentsOf(std::size_t exchange) const {
        return SentArguments(fake.http.exchanges.at(exchange).request);
    }
    void AnswerRaw(std::size_t exchange, const std::string& body) {
        fake.http.Respond(exchange, 200, body);
        Step(2);
    }
    void AnswerListings(std::size_t exchange, const std::vector<StoreClass::Listing>& listings,
                        const std::string& code = "rListingsReceived") {
        AnswerRaw(exchange, json::WriteObject(StoreClass::Root{code, listings}));
    }
    void Answer(std::size_t exchange, const std::string& code) {
        AnswerRaw(exchange, json::WriteObject(NETREK::Response{code, ""}));
    }

    // Title and message of every open message popup, from the bottom.
    std::vector<std::pair<std::string, std::string>> Messages() const {
        std::vector<std::pair<std::string, std::string>> shown;
        for (Node* p : PopupsNamed("GeneralMessageBanner"))
            shown.emplace_back(TextAt(*p, "textTitle"), TextAt(*p, "textMessage"));
        return shown;
    }

    Node& PageNode(std::string_view name) const { return NodeAt(Page(), name); }
    Node& PageNode(std::string_view name, std::size_t index) const { return NodeAt(Page(), name, index); }
};
