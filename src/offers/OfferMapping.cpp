/*
 * Turns provider records into one common display record, with one overload per record type. Each
 * starts from Base and then adds the reward, the requirements and the start address from the
 * provider's own fields. Depending on the feed, the reward is copied as text, formatted from a
 * number or converted from hundredths. Where the address has to carry the user's id, it is
 * appended or put in place of a marker by ReplaceAll.
 */
#include "offers/OfferMapping.h"

#include <cstdint>

#include "platform/text/NetNumber.h"

namespace {

OfferClass::Offer Base(std::string id, std::string title) {
    OfferClass::Offer offer;
    offer.id = std::move(id);
    offer.title = std::move(title);
    // Status "0" is the one the My Offers card shows as not completed.
    offer.status = "0";
    return offer;
}

// Hundredths to a two-decimal text, divided in single precision as the
// providers' integrations did: the float quotient is what gets rounded.
std::string HundredthsText(std::int32_t hundredths) {
    // For example, 250 becomes 2.5 and then "2.50". The division must happen in float before the
    // widening, since dividing as double could round some amounts differently.
    const float value = static_cast<float>(hundredths) / 100.0f;
    return netnumber::FormatFixed2(static_cast<double>(value));
}

}  // namespace

std::string OfferMapping::ReplaceAll(std::string text, std::string_view placeholder, std::string_view value) {
    // An empty placeholder would be found at every position, so the loop below would never end.
    if (placeholder.empty()) return text;
    std::size_t at = 0;
    while ((at = text.find(placeholder, at)) != std::string::npos) {
        text.replace(at, placeholder.size(), value);
        // Continues behind the inserted value, so a value that itself contains the placeholder is
        // not expanded again. With "a{subid}b{subid}" and "7", the first match at 1 gives
        // "a7b{subid}" and the search resumes at 2, ending in "a7b7".
        at += value.size();
    }
    return text;
}

// The display record owns copies of the texts: it outlives the list it came from.
OfferClass::Offer OfferMapping::From(const AdGateMediaFeed::OfferAdgatemedia& o, const Who& who) {
    OfferClass::Offer offer = Base(std::string(o.id), std::string(o.anchor));
    offer.provider = "AdGateMedia";
    offer.reward = o.payout;
    offer.requirements = o.requirements;
    // The user id goes at the very end, so the feed's address has to stop where the id belongs.
    offer.clickUrl = std::string(o.click_url) + std::string(who.userId);
    offer.photoUrl = o.icon;
    return offer;
}

OfferClass::Offer OfferMapping::From(const AdGemFeed::OfferAdgem& o, const Who&) {
    OfferClass::Offer offer = Base(o.campaign_id, o.name);
    // The amount arrives as text in hundredths; one that parses to 0 gives the reward "0.00".
    offer.reward = HundredthsText(netnumber::ParseInt32OrZero(o.amount));
    offer.requirements = o.instructions;
    offer.clickUrl = o.url;
    offer.photoUrl = o.icon;
    return offer;
}

OfferClass::Offer OfferMapping::From(const AyetFeed::OfferAyet& o, const Who& who) {
    OfferClass::Offer offer = Base(std::to_string(o.id), o.name);
    offer.reward = netnumber::FormatFixed2(o.payout_usd);
    offer.requirements = o.conversion_instructions_short;
    offer.clickUrl = ReplaceAll(o.tracking_link, "{subid}", who.userId);
    offer.photoUrl = o.icon;
    return offer;
}

OfferClass::Offer OfferMapping::From(const OfferToroFeed::OfferToro& o, const Who& who) {
    OfferClass::Offer offer = Base(o.offer_id, o.offer_name);
    offer.reward = netnumber::FormatFixed2(o.payout);
    offer.requirements = o.call_to_action + "\n" + o.disclaimer;
    offer.clickUrl =
        ReplaceAll(o.offer_url_easy, "[USER_ID]", who.userId) + "&GAID=" + std::string(who.googleAdvertisingId);
    offer.photoUrl = o.image_url;
    return offer;
}

OfferClass::Offer OfferMapping::From(const ZelvoraFeed::OfferZelvora& o, const Who&) {
    OfferClass::Offer offer = Base(std::to_string(o.id), std::string(o.anchor));
    offer.provider = "ZELVORA";
    offer.reward = o.payout;
    offer.requirements = o.requirements;
    offer.clickUrl = o.click_url;
    offer.handlerUrl = o.handler_url;
    offer.photoUrl = o.icon;
    return offer;
}

OfferClass::Offer OfferMapping::From(const PollfishFeed::Survey& s, const Who&) {
    // A survey record has no title of its own here, so one is built from survey_loi: 10 gives
    // "Complete the 10 min survey". No picture address is set either.
    OfferClass::Offer offer =
        Base(std::to_string(s.survey_id), "Complete the " + std::to_string(s.survey_loi) + " min survey");
    offer.reward = HundredthsText(s.survey_cpa);
    offer.requirements = "Complete a simple survey and receive Coins reward.";
    offer.clickUrl = s.survey_link;
    return offer;
}
