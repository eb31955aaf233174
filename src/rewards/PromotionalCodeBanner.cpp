/*
 * Supplies the promotional-code side of CodeBanner: the popup, the request and the handling of its
 * answer. Unlike the referral popup it keeps no used flag, so a repeated code is recognised by the
 * backend's answer alone.
 */
#include "rewards/PromotionalCodeBanner.h"

#include "core/Controller.h"
#include "net/Intents.h"
#include "platform/engine/Node.h"
#include "rewards/CodeCoins.h"

std::unique_ptr<Node> PromotionalCodeBanner::Template() {
    auto root =
        MakeFrame("PromotionalCodeBanner", "Promo code", "Found a promo code of ours? Enter it to collect its coins.");
    root->AddComponent<PromotionalCodeBanner>();
    return root;
}

void PromotionalCodeBanner::Send(Controller& c, const std::string& code) {
    // The code comes first and the token last here, an order that differs from UsePromoCode.
    Intents::Send(*netrek, Url(), Intents::Id::UseActualPromoCode,
                  Intents::UseActualPromoCode(*SV, code, c.userId, c.googleAdvertisingId, c.IP, c.token));
}

bool PromotionalCodeBanner::Outcome(Controller& c, const NETREK::Response& response) {
    if (response.code == "codeUsedSuccess") {
        c.DisplayMessage("Hooray!", "Promo code applied! You earned " + response.data + " Coins!");
        c.coins = codecoins::Credited(c.coins, response.data);
        // Only a success changes the state, so the other answers need no save.
        c.Save();
    } else if (response.code == "codeNotExist") {
        c.DisplayMessage("Oops!", "That Promo Code seems to be incorrect.");
    } else if (response.code == "codeAlreadyUsed") {
        c.DisplayMessage("Oops!", "You already used that Promo Code.");
    } else {
        return false;
    }
    return true;
}
