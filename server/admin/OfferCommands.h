#pragma once
// Crediting and revoking an offer by hand, as a provider's report would.
// Each returns the line that says what was done, or a failure naming the
// problem; nothing is written on a failure.

#include <cstdint>
#include <string>

#include "platform/Error.h"
#include "server/db/Database.h"

namespace admin {

struct OfferCompletion {
    std::string user;  // user id or e-mail address
    std::string offerId;
    std::int64_t payout = 0;
    std::string provider = "AdGateMedia";
    std::string name;   // empty: "Offer " + offerId
    std::string chest;  // empty: no chest
};

// Credits the payout with a transaction of status "1" naming the offer, and
// grants the chest. An offer whose newest credit the account still holds
// (not followed by a revocation) is refused: revoke-offer names a
// transaction by account and offer. Once revoked, an offer may be credited
// anew.
Result<std::string> CompleteOffer(db::Connection& db, const OfferCompletion& completion, std::int64_t now);

// Revokes the account's newest credit of the offer with a new transaction
// of status "2" naming the same offer, dated `now`, whose payout is minus
// the coins taken back (as far as the balance holds them). The credited row
// stays as it was, so the revocation reaches the app as a new row, like any
// other; an offer already revoked is refused.
Result<std::string> RevokeOffer(db::Connection& db, const std::string& user, const std::string& offerId,
                                std::int64_t now);

}  // namespace admin
