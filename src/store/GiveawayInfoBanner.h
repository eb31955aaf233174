#pragma once
// The giveaway popup: entry fee, participants, the chance of a new entrant
// and the closing date of one giveaway, and the entry itself. A confirmed
// entry takes the fee from the balance, remembers the giveaway as entered
// (also on disk) and adds a spending to the history.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/records/OfferClass.h"
#include "core/records/StoreClass.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"

class BannerController;
class Controller;
class NETREK;
class Node;
struct Label;
struct Picture;

class GiveawayInfoBanner final : public Component {
    QM_COMPONENT(GiveawayInfoBanner)

public:
    static constexpr std::size_t kNameUnits = 20;  // UTF-16 units of the name kept in the history

    explicit GiveawayInfoBanner(std::optional<StoreClass::Giveaway> record = std::nullopt)
        : pending_(std::move(record)) {}

    // The popup for one giveaway, defined as soon as it joins the scene.
    static std::unique_ptr<Node> Template(const StoreClass::Giveaway& record);

    // The chance of a new entrant, in percent, in single precision.
    static float WinChance(std::int32_t participants);
    // "GWY: " + at most the first twenty UTF-16 units of `name` + "...",
    // never cutting a character in two.
    static std::string TransactionName(std::string_view name);

    void Awake() override;
    void Update() override;

    void Define(const StoreClass::Giveaway& record);
    void DefineIcon();
    void DefineActionButton();
    void Purchase();

    Label* textTitle = nullptr;
    Label* textPrice = nullptr;
    Label* textParticipants = nullptr;
    Label* textChances = nullptr;
    Label* textEnds = nullptr;
    Picture* icon = nullptr;
    Node* buttonAction = nullptr;
    Label* textButtonAction = nullptr;
    StoreClass::Giveaway giveaway;
    OfferClass::Transaction transaction;

private:
    void Entered();
    void Close();

    std::optional<StoreClass::Giveaway> pending_;
    Controller* controller_ = nullptr;  // lives for the whole run
    BannerController* banner_ = nullptr;
    NETREK* netrek = nullptr;
    std::optional<StringValidator> SV;
};
