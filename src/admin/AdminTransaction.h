#pragma once
// One row of the admin dashboard: the payout, the date and the provider's icon.

#include <memory>
#include <optional>
#include <string>

#include "core/records/AdminDashboardCanvasData.h"
#include "platform/engine/Component.h"
#include "platform/ui/Color.h"
#include "platform/ui/Widget.h"

class Culture;
class Node;

class AdminTransaction final : public Component {
    QM_COMPONENT(AdminTransaction)

public:
    using Transaction = AdminDashboardCanvasData::Transaction;

    // The row is a light tile in both themes: the grey of a deduction is a
    // fixed colour, and it passes 4.5:1 only on a light fill. The other two
    // texts are fixed shades too (no theme tokens), so they stay dark on it.
    static constexpr Color kRowFill = Rgb8(250, 250, 252);
    static constexpr Color kPayoutColor = Rgb8(33, 33, 38);
    static constexpr Color kDeductionColor = Colors::Grey;
    static constexpr Color kDateColor = Rgb8(88, 88, 96);

    // A row named "objectTransactions", as the page's slot list expects.
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Define(const Transaction& _transaction);
    void SetProviderIcon();
    // Rendered in UTC with the device culture's date and time patterns, as
    // every other date the app shows.
    std::string UnixToDate(std::int64_t unix) const;

    std::optional<Transaction> transaction;
    Label* textPayout = nullptr;
    Label* textDate = nullptr;
    Picture* iconProvider = nullptr;
    // The page's provider pictures; they change when a download arrives.
    Picture* spriteAdgatemedia = nullptr;
    Picture* spriteAdgem = nullptr;
    Picture* spriteOffertoro = nullptr;
    Picture* spritePollfish = nullptr;
    Picture* spriteAyet = nullptr;
};
