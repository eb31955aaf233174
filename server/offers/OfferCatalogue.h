#pragma once
// Reading the demo catalogue, and the small conversions every feed shares.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "server/ServerContext.h"
#include "server/core/Requests.h"
#include "server/db/Database.h"

namespace offers {

// One row of offer_catalogue.
struct CatalogueOffer {
    std::string offerId;
    std::string title;
    std::string requirements;
    std::string disclaimer;
    std::string description;
    std::string category;  // "Games,Strategy": first and second category
    std::string package;   // the app's store id, where there is one
    std::string kind;      // "CPI", "CPE", "CPA", ...
    std::string icon;      // "/img/..." path
    std::string clickUrl;
    std::int64_t payoutCents = 0;
    std::string epc;        // decimal text
    std::string countries;  // "US,CA"; empty: everywhere
    std::int64_t minutes = 0;
    std::int64_t incidence = 0;
    std::int64_t cap = 0;
    bool numeric = false;  // money members as JSON numbers
    // Not empty: sent as it is where the feed's payout (or amount) is a text,
    // whether it is a number or not.
    std::string payoutText;
};

// The offers of `provider` in catalogue order; with a country code, only
// those available there (the code compares without regard to ASCII case).
Result<std::vector<CatalogueOffer>> OffersOf(db::Connection& db, std::string_view provider,
                                             std::string_view country = {});

Result<std::optional<CatalogueOffer>> FindOffer(db::Connection& db, std::string_view provider,
                                                std::string_view offerId);

bool AvailableIn(const CatalogueOffer& offer, std::string_view country);

// The items of a comma-separated list, empty ones left out.
std::vector<std::string> SplitList(std::string_view list);

// Whole cents as a dollar text with two decimals: 150 -> "1.50".
std::string Dollars(std::int64_t cents);
inline double DollarValue(std::int64_t cents) {
    return static_cast<double>(cents) / 100.0;
}

// The shortest text that reads back as `value`: 1.5 -> "1.5", 12.4 -> "12.4".
std::string NumberText(double value);

// `text`, JSON as our writer writes it, with the text values of the named members
// (at any depth) written as JSON numbers instead: "epc":"0.2" becomes
// "epc":0.2. Some providers send money that way, and the app must read both
// forms. A value that is not a number text stays a text.
std::string AsJsonNumbers(std::string text, std::initializer_list<std::string_view> members);

// A decimal text as a finite number; 0 when it is not one ("NaN" included).
double DecimalValue(std::string_view text);

// A decimal text as a 32-bit integer; 0 when it is not one.
std::int32_t IdValue(std::string_view text);

// Every occurrence of `placeholder` in `text` replaced by `value`.
std::string ReplaceAll(std::string text, std::string_view placeholder, std::string_view value);
// The same, appended to `out`.
void AppendReplaced(std::string& out, std::string_view text, std::string_view placeholder, std::string_view value);

// Two letters, as the client's country codes are.
bool IsCountryCode(std::string_view text);

}  // namespace offers
