/*
 * Looks popup names up by position, so the table must follow the order of PopupId; PopupId::count
 * is not a valid argument.
 */
#include "core/Templates.h"

#include <array>

namespace {
constexpr std::array<std::string_view, static_cast<std::size_t>(PopupId::count)> kPopupNames{
    "message", "countryPicker", "rating", "tutorialOffer", "balanceCalculator", "currencyCalculator",
    "referralDashboard",
};
}  // namespace

std::string_view PopupName(PopupId id) { return kPopupNames[static_cast<std::size_t>(id)]; }
