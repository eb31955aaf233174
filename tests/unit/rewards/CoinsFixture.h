#pragma once
// A returning user on the coins page or the chest page, with a quiet home
// page, the real coins and chest templates, and helpers that answer the
// page's intents.

#include <string>
#include <string_view>
#include <vector>

#include "core/SaveController.h"
#include "net/NETREK.h"
#include "platform/json/JsonRecord.h"
#include "support/AppFixture.h"
#include "support/BindingErrors.h"
#include "support/FakeHttp.h"

class CoinsFixture : public AppFixture {
protected:
    // Opens the app as the sample account (a quiet home), then `page`.
    void LaunchOn(const std::string& page, const SaveController& save = SampleAccount()) {
        QuietHome();
        fake.storage.files["data.bin"] = save.Encode();
        Launch(false);
        Open(page);
    }
    void Open(const std::string& page) {
        controller->SwitchPage(page);
        Step(2);  // created, then started
    }

    // Indices of the exchanges that carried an intent, in start order.
    std::vector<std::size_t> Exchanges(std::string_view verb) const {
        std::vector<std::size_t> found;
        const std::string needle = "intent=" + std::string(verb) + "&";
        for (std::size_t i = 0; i < fake.http.exchanges.size(); ++i)
            if (fake.http.exchanges[i].request.url.find(needle) != std::string::npos) found.push_back(i);
        return found;
    }
    std::vector<std::string> ArgumentsOf(std::size_t exchange) const {
        return SentArguments(fake.http.exchanges.at(exchange).request);
    }
    // Answers with a {code, data} body; the runner receives it between two
    // frames and the page acts on it in the next.
    void Answer(std::size_t exchange, const std::string& code, const std::string& data = "") {
        AnswerRaw(exchange, json::WriteObject(NETREK::Response{code, data}));
    }
    void AnswerRaw(std::size_t exchange, const std::string& body) {
        fake.http.Respond(exchange, 200, body);
        Step(2);
    }

    // The state as the save file holds it now.
    SaveController Saved() const {
        auto it = fake.storage.files.find("data.bin");
        if (it == fake.storage.files.end()) FailLookup("no save file");
        auto decoded = SaveController::Decode(it->second);
        if (!decoded) FailLookup("the save file does not decode: " + decoded.error().message);
        return *decoded;
    }

    Node& PageNode(std::string_view name) const { return NodeAt(Page(), name); }
    Node& PageNode(std::string_view name, std::size_t index) const { return NodeAt(Page(), name, index); }
};
