#pragma once
// What the store tests share: the answer forms the store pages parse (the
// client reads these answers from the raw body) and a fixture with the
// requests the tests send most.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/records/StoreClass.h"
#include "platform/json/JsonRecord.h"
#include "server/support/ServerFixture.h"

namespace storetest {

// The answer forms the store pages parse.
using ListingsRoot = StoreClass::Root;
using GiveawayRoot = StoreClass::GiveawayRoot;
using DeliveryRoot = StoreClass::DeliveryRoot;

inline constexpr const char* kCountryName = "United States";
inline constexpr const char* kCountryCode = "US";

class StoreFixture : public ServerFixture {
protected:
    // Parses the raw body as the page does; a failed parse fails the test.
    template <class Root>
    Root Parse(const Answer& answer) {
        EXPECT_TRUE(answer.arrived);
        auto root = json::ReadObject<Root>(answer.fetch);
        EXPECT_TRUE(root) << (root ? "" : root.error().message) << "\n" << answer.fetch;
        return root ? *root : Root{};
    }

    ListingsRoot Listings(const std::string& type) {
        return Parse<ListingsRoot>(Send(Intents::Id::GetStoreListings, Intents::GetStoreListings(sv, type)));
    }
    GiveawayRoot Giveaways() {
        return Parse<GiveawayRoot>(Send(Intents::Id::GetGiveawayListings, Intents::GetGiveawayListings(sv)));
    }
    DeliveryRoot Deliveries(const Account& account) {
        return Parse<DeliveryRoot>(Send(Intents::Id::GetPurchases, Intents::GetPurchases(sv, account.token)));
    }

    Answer Buy(const Account& account, std::int32_t listingId) {
        return Send(Intents::Id::Purchase, Intents::Purchase(sv, account.userId, account.email, account.token,
                                                             listingId, kCountryName, kCountryCode));
    }
    Answer Enter(const Account& account, std::int32_t giveawayId) {
        return Send(Intents::Id::EnterGiveaway, Intents::EnterGiveaway(sv, account.userId, giveawayId, account.token));
    }

    // The first listing of `type` as the client received it.
    StoreClass::Listing FirstListing(const std::string& type) {
        ListingsRoot root = Listings(type);
        EXPECT_FALSE(root.data.empty()) << type;
        return root.data.empty() ? StoreClass::Listing{} : root.data.front();
    }

    // The cost the listing popup charges: the double product, its fraction
    // dropped into a 32-bit int.
    static std::int32_t ClientCost(const StoreClass::Listing& listing, std::int32_t coinValue) {
        return static_cast<std::int32_t>(listing.price * static_cast<double>(coinValue));
    }

    // `arguments` with the value of `key` replaced and the signature made
    // again, as a client sending that value would.
    std::vector<std::string> Resigned(std::vector<std::string> arguments, const std::string& key,
                                      const std::string& value) {
        std::vector<std::string> signedPart;
        std::vector<std::string> after;
        bool pastSecret = false;
        for (std::string& a : arguments) {
            if (a.starts_with(key + "=")) a = key + "=" + value;
            if (a.starts_with("secret=")) {
                pastSecret = true;
                continue;
            }
            (pastSecret ? after : signedPart).push_back(a);
        }
        std::vector<std::string> out = signedPart;
        out.push_back("secret=" + sv.CalculateSecret(signedPart));
        out.insert(out.end(), after.begin(), after.end());
        return out;
    }

    std::int64_t Count(const std::string& sql, std::initializer_list<db::Value> parameters = {}) {
        auto row = Db().QueryOne(sql, parameters);
        EXPECT_TRUE(row && *row) << sql;
        return row && *row ? (*row)->Int(0) : -1;
    }
};

}  // namespace storetest
