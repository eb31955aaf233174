#pragma once
// The sample account with a quiet home page, for the delivery tab and the
// PayPal page, with helpers that open a page and answer its intents.

#include <string>
#include <string_view>
#include <vector>

#include "net/NETREK.h"
#include "platform/json/JsonRecord.h"
#include "support/AppFixture.h"
#include "support/FakeHttp.h"

class DeliveryFixture : public AppFixture {
protected:
    void LaunchAsSample() {
        QuietHome();
        fake.storage.files["data.bin"] = SampleAccount().Encode();
        Launch(false);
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
    void AnswerRaw(std::size_t exchange, const std::string& body) {
        fake.http.Respond(exchange, 200, body);
        Step(2);
    }
    void Answer(std::size_t exchange, const std::string& code, const std::string& data = "") {
        AnswerRaw(exchange, json::WriteObject(NETREK::Response{code, data}));
    }
    Node& PageNode(std::string_view name) const { return NodeAt(Page(), name); }
    Node& PageNode(std::string_view name, std::size_t index) const { return NodeAt(Page(), name, index); }
};
