#pragma once
// The offers module's tables: the demo catalogue every feed answers from, the
// starts of own-feed offers and the count of generated offers.

namespace offers {

extern const char* const kSchema;

// Provider keys of the catalogue's `provider` column.
inline constexpr const char* kAdgatemedia = "adgatemedia";
inline constexpr const char* kZelvora = "zelvora";
inline constexpr const char* kAdgem = "adgem";
inline constexpr const char* kAyet = "ayet";
inline constexpr const char* kOfferToro = "offertoro";
inline constexpr const char* kPollfish = "pollfish";

}  // namespace offers
