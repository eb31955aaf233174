/*
 * Writes one value of the controller's state into the label on its own node, chosen by comparing
 * the key in `label` with fixed cases and then two tables. Awake finds the controller and the
 * label, Start saves the label's first text and draws once, and Update draws again on the
 * controller's timer. All drawing goes through Refresh, which does nothing while either pointer is
 * null.
 */
#include "core/WriteLabel.h"

#include <array>
#include <cstdint>

#include <fmt/format.h>

#include "core/Controller.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

namespace {

// A key shown as a whole number followed by a fixed suffix. The pointer to member lets one loop
// read any of these fields: with coinsEarned at 250 the label shows "250 Coins".
struct NumberKey {
    std::string_view key;
    std::int32_t Controller::*field;
    std::string_view suffix;
};

constexpr std::array kNumberKeys{
    NumberKey{"coins", &Controller::coins, ""},
    NumberKey{"coinValue", &Controller::coinValue, " Coins"},
    NumberKey{"coinsEarned", &Controller::coinsEarned, " Coins"},
    NumberKey{"coinsSpent", &Controller::coinsSpent, " Coins"},
    NumberKey{"nonCompletedOffersAmount", &Controller::nonCompletedOffersAmount, " Offer(s)"},
};

struct TextKey {
    std::string_view key;
    std::string Controller::*field;
    bool base64;  // stored encoded: shown decoded, the fallback tested on the stored text
};

constexpr std::array kTextKeys{
    TextKey{"firstName", &Controller::firstName, false},
    TextKey{"lastName", &Controller::lastName, false},
    TextKey{"email", &Controller::email, false},
    TextKey{"paypalEmail", &Controller::paypalEmail, false},
    TextKey{"bitcoinAddress", &Controller::bitcoinAddress, false},
    TextKey{"phoneNumber", &Controller::phoneNumber, true},
    TextKey{"steamProfileUrl", &Controller::steamProfileUrl, true},
    TextKey{"steamTradeUrl", &Controller::steamTradeUrl, true},
};

}  // namespace

// A missing label is logged once here; the later calls then find a null pointer and do nothing.
void WriteLabel::Awake() {
    controller_ = Controller::Find(engine());
    text_ = node().As<Label>();
    if (!text_)
        engine().platform().log.Error(fmt::format("WriteLabel on \"{}\": the node is not a label", node().name()));
}

void WriteLabel::Start() {
    // Must come before the first Refresh, which overwrites the label's text and would lose the
    // original.
    if (text_) templateText_ = text_->text;
    Refresh();
}

void WriteLabel::Update() {
    // The timer belongs to the controller, so all refreshing labels that share it redraw in the
    // same frames.
    if (refresh && controller_ && controller_->timer % 30 == 0) Refresh();
}

void WriteLabel::Refresh() {
    if (!controller_ || !text_) return;
    const Controller& c = *controller_;

    if (label == "token") {
        // The session token is never shown.
        text_->text.clear();
        return;
    }
    if (label == "respectPoints") {
        text_->text = "0 Points";
        return;
    }
    if (label == "tutorialOfferReward") {
        // Built from the saved text, not the current one: "Earn " with a reward of 50 gives "Earn
        // 50 Coins" each time, where appending to the shown text would grow it.
        text_->text = fmt::format("{}{} Coins", templateText_, c.tutorialOfferReward);
        return;
    }
    for (const NumberKey& k : kNumberKeys) {
        if (k.key != label) continue;
        text_->text = fmt::format("{}{}", c.*k.field, k.suffix);
        return;
    }
    for (const TextKey& k : kTextKeys) {
        if (k.key != label) continue;
        const std::string& stored = c.*k.field;
        std::string shown = stored;
        if (k.base64) {
            // Decoding runs before the fallback test, so a text that fails to decode leaves the
            // label unchanged and doesn't show `exception`.
            Result<std::string> decoded = Base64Decode(stored);
            if (!decoded) {
                // Left as it is; said once, not at every refresh. Never the value.
                if (!reportedBadBase64_)
                    engine().platform().log.Warn(fmt::format("WriteLabel \"{}\": the stored value is not Base64: {}",
                                                             label, decoded.error().message));
                reportedBadBase64_ = true;
                return;
            }
            shown = std::move(*decoded);
        }
        text_->text = StringIsDefined(stored) ? std::move(shown) : exception;
        return;
    }
    // Any other key: the label keeps its text.
}
