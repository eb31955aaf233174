#pragma once
// How one provider record becomes the display record that the card, the
// details popup and My Offers show. Built only for the offers on screen, so a
// list of thousands costs thirty of these per redraw.

#include <string>
#include <string_view>

#include "core/records/OfferClass.h"
#include "core/records/ProviderFeeds.h"

struct OfferMapping {
    // The user's identifiers that the start addresses carry.
    struct Who {
        std::string_view userId;
        std::string_view googleAdvertisingId;
    };

    static OfferClass::Offer From(const AdGateMediaFeed::OfferAdgatemedia& o, const Who& who);
    static OfferClass::Offer From(const AdGemFeed::OfferAdgem& o, const Who& who);
    static OfferClass::Offer From(const AyetFeed::OfferAyet& o, const Who& who);
    static OfferClass::Offer From(const OfferToroFeed::OfferToro& o, const Who& who);
    static OfferClass::Offer From(const ZelvoraFeed::OfferZelvora& o, const Who& who);
    static OfferClass::Offer From(const PollfishFeed::Survey& s, const Who& who);

    // Every occurrence of `placeholder` in `text` replaced by `value`.
    static std::string ReplaceAll(std::string text, std::string_view placeholder, std::string_view value);
};
