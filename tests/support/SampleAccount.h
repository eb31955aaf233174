#pragma once
// The account that the tests and the screenshot tool show: a returning user
// with every detail filled in. Its amounts and texts differ from one another,
// so a field copied to the wrong place shows, and every field but the chests
// and the picture switch is away from its default. It holds no chests, so
// any chest an update check reports is a new one; a test that needs chest
// counts sets them.

#include <ostream>
#include <string_view>

#include "core/SaveController.h"

class Controller;

// The texts the account keeps in Base64, as the user typed them.
inline constexpr std::string_view kSamplePhoneNumber = "+1 (555) 014-2298";
inline constexpr std::string_view kSampleSteamProfileUrl = "https://steamcommunity.com/id/emmanovak";
inline constexpr std::string_view kSampleSteamTradeUrl =
    "https://steamcommunity.com/tradeoffer/new/?partner=91827364&token=Xy7Qp2Lm";

// The sample as the save file holds it.
SaveController SampleAccount();

// Puts a save record's fields into the controller as they are (a load would
// also count one more run).
void ApplySaveRecord(const SaveController& record, Controller& controller);

inline void FillSampleAccount(Controller& controller) {
    ApplySaveRecord(SampleAccount(), controller);
}

// A failing comparison of records shows their members rather than bytes.
void PrintTo(const SaveController& record, std::ostream* os);
