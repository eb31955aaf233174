#pragma once
// The app on the fake platform with a signed-in account, a quiet home page
// and, under the page name "coins", a page that holds nothing but the
// referral tab, so the codes and the referral programme are tested apart
// from the rest of the coins page.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GeneralMessageBanner.h"
#include "core/PageFrame.h"
#include "net/NETREK.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/Builder.h"
#include "rewards/CoinsCanvasReferralPanel.h"
#include "support/AppFixture.h"

class ReferralFixture : public AppFixture {
protected:
    static constexpr const char* kUserId = "u-1007";
    static constexpr const char* kToken = "tok-A1";
    static constexpr const char* kGaid = "38400000-8cf0-11bd-b23e-10b96e40000d";
    static constexpr const char* kIp = "203.0.113.7";

    ReferralFixture() {
        QuietHome();
        templates.pages[PageId::coins] = [] {
            auto root = PageFrame::Make("ReferralTabPage");
            CoinsCanvasReferralPanel::Build(PageFrame::Body(*root).AddChild(ui::Panel("formReferral")));
            return root;
        };
    }

    void SignIn() {
        Launch(true);
        controller->userId = kUserId;
        controller->token = kToken;
        controller->googleAdvertisingId = kGaid;
        controller->IP = kIp;
    }

    // A popup of the referral folder over the home page, after its first frame.
    Node& Open(std::unique_ptr<Node> popup) {
        Node& opened = engine.Instantiate(std::move(popup), Layer::Popup);
        Step();
        return opened;
    }
    // The referral tab, on the frame after it has sorted out its panels.
    Node& OpenTab() {
        controller->SwitchPage("coins");
        Step(3);
        return Page();
    }

    // Indices of the exchanges that carried an intent, in start order.
    std::vector<std::size_t> Exchanges(std::string_view verb) const {
        std::vector<std::size_t> found;
        const std::string needle = "intent=" + std::string(verb) + "&";
        for (std::size_t i = 0; i < fake.http.exchanges.size(); ++i)
            if (fake.http.exchanges[i].request.url.find(needle) != std::string::npos) found.push_back(i);
        return found;
    }
    std::vector<std::string> Sent(std::size_t index) const { return SentArguments(fake.http.exchanges[index].request); }

    // Answers the exchange, lets the runner receive it, then lets its owner act on it.
    void Answer(std::size_t index, const std::string& code, const std::string& data = "") {
        AnswerRaw(index, json::WriteObject(NETREK::Response{code, data}));
    }
    void AnswerRaw(std::size_t index, const std::string& body) {
        fake.http.Respond(index, 200, body);
        Step(2);
    }

    // The messages open now, as "title / text".
    std::vector<std::string> Messages() const {
        std::vector<std::string> shown;
        for (Node* p : PopupsNamed("GeneralMessageBanner"))
            shown.push_back(TextAt(*p, "textTitle") + " / " + TextAt(*p, "textMessage"));
        return shown;
    }
    bool IsOpen(ObjectId popup) const { return engine.IsAlive(popup) && !engine.IsDestroyPending(*FindById(popup)); }

private:
    Node* FindById(ObjectId id) const {
        for (Node* p : Popups())
            if (p->id() == id) return p;
        return nullptr;
    }
};
