/*
 * Supplies the referral-code side of CodeBanner: the popup's texts, the check against an earlier
 * use, the request and the reading of its answer. The Controller's usedReferralCode links them,
 * since Outcome sets it to 1 and Precheck then returns the refusal text.
 */
#include "rewards/PromoCodeBanner.h"

#include "core/Controller.h"
#include "net/Intents.h"
#include "platform/engine/Node.h"
#include "rewards/CodeCoins.h"

namespace {
constexpr const char* kAlreadyUsed = "You already used a Referral Code.";
}

std::unique_ptr<Node> PromoCodeBanner::Template() {
    auto root = MakeFrame("PromoCodeBanner", "Referral code",
                          "Got a friend's referral code? Apply it and you both earn coins. Each account can use one.");
    root->AddComponent<PromoCodeBanner>();
    return root;
}

std::optional<std::string> PromoCodeBanner::Precheck(const Controller& controller) const {
    if (controller.usedReferralCode == 1) return kAlreadyUsed;
    return std::nullopt;
}

void PromoCodeBanner::Send(Controller& c, const std::string& code) {
    // Both netrek and SV are dereferenced without a check, so they must be set before this runs.
    Intents::Send(*netrek, Url(), Intents::Id::UsePromoCode,
                  Intents::UsePromoCode(*SV, c.token, c.userId, code, c.googleAdvertisingId, c.IP));
}

bool PromoCodeBanner::Outcome(Controller& c, const NETREK::Response& response) {
    if (response.code == "codeUsedSuccess") {
        c.DisplayMessage("Hooray!", "Referral code applied! You earned " + response.data + " Coins!");
        // The balance moves by what the message names, as for a promotional
        // code; the next update check writes the backend's balance over it.
        c.coins = codecoins::Credited(c.coins, response.data);
        // The flag and the new balance are both set before Save, so one save covers them.
        c.usedReferralCode = 1;
        c.Save();
    } else if (response.code == "codeNotExist") {
        c.DisplayMessage("Oops!", "That Referral Code seems to be incorrect.");
    } else if (response.code == "codeAlreadyUsed") {
        c.DisplayMessage("Oops!", kAlreadyUsed);
        // The backend may know of a use that this state does not. Recording it lets Precheck
        // refuse the next attempt.
        c.usedReferralCode = 1;
        c.Save();
    } else {
        // False tells the caller that the status word is none of the three handled here.
        return false;
    }
    return true;
}
