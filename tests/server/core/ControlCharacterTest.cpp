/*
 * Sends requests that carry a control character in one stored text to the server's endpoint, and
 * expects a refusal that leaves the database as it was. kStoredTexts supplies one request builder
 * per text; the parameterised test calls it with one control after another and compares the
 * account before and after. The later tests look at the two text functions behind this, the check
 * on incoming text and the escaping for printed lines. The last one plants a bad text by SQL, past
 * the check, and runs the admin listing over it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <sstream>

#include "net/QueryText.h"
#include "server/admin/AdminCommands.h"
#include "server/admin/LineText.h"
#include "server/core/Requests.h"
#include "server/support/ServerFixture.h"

namespace {

// The account a request speaks for.
struct Who {
    std::string userId, email, token;
};

// A text the backend would store, sent with a control character inside it.
struct StoredText {
    const char* where;
    // Builds the argument list with the given text inside one argument. The intent's id comes back
    // with it because Answer needs the id to look up the HTTP method.
    std::function<std::pair<Intents::Id, std::vector<std::string>>(const StringValidator&, const Who&,
                                                                   const std::string&)>
        request;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const StoredText& c, std::ostream* os) {
    *os << c.where;
}

// In each row the control goes into one argument while the others stay ordinary, so a row that
// fails points at a single argument.
const StoredText kStoredTexts[] = {
    {"registration e-mail",
     [](auto& sv, auto&, auto& bad) {
         return std::pair{Intents::Id::CreateAccount,
                          Intents::CreateAccount(sv, "new" + bad + "@example.org", std::string(64, 'a'))};
     }},
    {"first name",
     [](auto& sv, auto& a, auto& bad) {
         return std::pair{Intents::Id::UpdateProfilePersonal,
                          Intents::UpdateProfilePersonal(sv, a.token, "An" + bad + "n", "Lee", sv.Base64Encode("555"))};
     }},
    {"last name",
     [](auto& sv, auto& a, auto& bad) {
         return std::pair{Intents::Id::UpdateProfilePersonal,
                          Intents::UpdateProfilePersonal(sv, a.token, "Ann", "Le" + bad, sv.Base64Encode("555"))};
     }},
    {"phone number (inside its Base64)",
     [](auto& sv, auto& a, auto& bad) {
         // The control is added before the encoding, so the argument itself is plain Base64:
         // "555\n" travels as "NTU1Cg==". A check that looked at the argument alone, without
         // decoding it, would let this through.
         return std::pair{Intents::Id::UpdateProfilePersonal,
                          Intents::UpdateProfilePersonal(sv, a.token, "Ann", "Lee", sv.Base64Encode("555" + bad))};
     }},
    {"PayPal address",
     [](auto& sv, auto& a, auto& bad) {
         return std::pair{Intents::Id::UpdateProfilePaypal,
                          Intents::UpdateProfilePaypal(sv, a.token, "ann" + bad + "@example.org")};
     }},
    {"Bitcoin address",
     [](auto& sv, auto& a, auto& bad) {
         return std::pair{Intents::Id::UpdateProfileBitcoin,
                          Intents::UpdateProfileBitcoin(sv, a.token, "1BoatSLRHtKNngkdXEeo" + bad + "bR76b53LETtpyT")};
     }},
    {"Steam profile link (inside its Base64)",
     [](auto& sv, auto& a, auto& bad) {
         // As with the phone number, the control shows up only once the Base64 is decoded.
         return std::pair{Intents::Id::UpdateProfileSteam,
                          Intents::UpdateProfileSteam(sv, a.token, sv.Base64Encode("https://example.org/" + bad), "")};
     }},
    {"referral code",
     [](auto& sv, auto& a, auto& bad) {
         return std::pair{Intents::Id::CreateReferralCode,
                          Intents::CreateReferralCode(sv, a.userId, "ANN" + bad, a.token)};
     }},
    {"promo code",
     [](auto& sv, auto& a, auto& bad) {
         return std::pair{Intents::Id::UseActualPromoCode,
                          Intents::UseActualPromoCode(sv, "WELCOME" + bad, a.userId, "gaid", "127.0.0.1", a.token)};
     }},
    {"advertising id of a promo code",
     [](auto& sv, auto& a, auto& bad) {
         return std::pair{
             Intents::Id::UseActualPromoCode,
             Intents::UseActualPromoCode(sv, "WELCOME100", a.userId, "ga" + bad + "id", "127.0.0.1", a.token)};
     }},
    {"address of a referral use",
     [](auto& sv, auto& a, auto& bad) {
         return std::pair{Intents::Id::UsePromoCode,
                          Intents::UsePromoCode(sv, a.token, a.userId, "ANNCODE", "gaid", "127.0.0.1" + bad)};
     }},
    {"advertising id of a conversion",
     [](auto& sv, auto& a, auto& bad) {
         return std::pair{Intents::Id::ZelvoraConversionAppend,
                          Intents::ZelvoraConversionAppend(sv, a.userId, "ga" + bad, "3001", a.token)};
     }},
    {"purchase e-mail",
     [](auto& sv, auto& a, auto& bad) {
         return std::pair{Intents::Id::Purchase, Intents::Purchase(sv, a.userId, "ann" + bad + "@example.org", a.token,
                                                                   1, "United States", "US")};
     }},
    {"purchase locale",
     [](auto& sv, auto& a, auto& bad) {
         return std::pair{Intents::Id::Purchase,
                          Intents::Purchase(sv, a.userId, a.email, a.token, 1, "United" + bad + "States", "US")};
     }},
    {"PayPal withdrawal address",
     [](auto& sv, auto& a, auto& bad) {
         return std::pair{
             Intents::Id::PaypalWithdraw,
             Intents::PaypalWithdraw(sv, a.userId, "ann" + bad + "@example.org", a.token, "United States", "US")};
     }},
};

// ServerFixture already brings the GoogleTest base class, so WithParamInterface is enough to add
// the parameter.
class ControlCharacterTest : public ServerFixture, public ::testing::WithParamInterface<StoredText> {
protected:
    // Skips HTTP and calls the endpoint directly with the encoded query. The method is read from
    // the intent's own spec, so a wrong method cannot be the cause of an "invalidRequest".
    std::string Answer(const std::pair<Intents::Id, std::vector<std::string>>& request) {
        return server->endpoint()
            .Answer(QueryText::Encode(request.second), Intents::SpecOf(request.first).method, "127.0.0.1")
            .code;
    }
};

TEST_P(ControlCharacterTest, EveryControlCharacterIsRefusedAndNothingIsStored) {
    Account ann = Register();
    // With coins on the account, a purchase or withdrawal that slipped through would have
    // something to spend, and the comparison of coins below could show it.
    GiveCoins(ann, 1'000'000);
    const accounts::User before = UserOf(ann);
    // The NUL is built with an explicit length because a plain "\0" literal would convert to an
    // empty string. The last two entries are U+0080 and U+009B in UTF-8, two bytes each, so a
    // check for single bytes below 0x20 would miss them.
    const std::string controls[] = {
        "\n", "\r", "\t", std::string(1, '\0'), "\x01", "\x1b[2J", "\x1f", "\x7f", "\xc2\x80", "\xc2\x9b",
    };
    for (const std::string& bad : controls) {
        std::ostringstream shown;
        // The bytes are read as unsigned char: where char is signed, 0xc2 would otherwise widen to
        // a negative int and print as ffffffc2.
        for (unsigned char c : bad) shown << "\\x" << std::hex << static_cast<int>(c);
        EXPECT_EQ(Answer(GetParam().request(sv, Who{ann.userId, ann.email, ann.token}, bad)), "invalidRequest")
            << GetParam().where << ": " << shown.str();
    }
    const accounts::User after = UserOf(ann);
    EXPECT_EQ(after.firstName, before.firstName);
    EXPECT_EQ(after.lastName, before.lastName);
    EXPECT_EQ(after.phoneNumber, before.phoneNumber);
    EXPECT_EQ(after.paypalEmail, before.paypalEmail);
    EXPECT_EQ(after.bitcoinAddress, before.bitcoinAddress);
    EXPECT_EQ(after.steamProfileUrl, before.steamProfileUrl);
    EXPECT_EQ(after.coins, before.coins);
    // The four counts are added into one number: one user and no other rows give 1 + 0 + 0 + 0. A
    // stray row in one of these tables would make it 2.
    auto rows = Db().QueryOne(
        "SELECT (SELECT count(*) FROM users) + (SELECT count(*) FROM referral_codes) + "
        "(SELECT count(*) FROM purchases) + (SELECT count(*) FROM offer_starts)");
    // Two checks in one: the query succeeded, and it returned a row.
    ASSERT_TRUE(rows && *rows);
    EXPECT_EQ((*rows)->Int(0), 1) << "only the one account";
}

INSTANTIATE_TEST_SUITE_P(StoredTexts, ControlCharacterTest, ::testing::ValuesIn(kStoredTexts));

// The check is about controls only: letters beyond ASCII, a no-break space
// (U+00A0, right after the C1 block) and punctuation stay acceptable.
TEST(StoredTextCheck, RefusesControlsAndKeepsEveryOtherCharacter) {
    struct Case {
        std::string text;
        bool accepted;
    };
    // The no-break space literal is split because a hex escape takes in all hex digits that
    // follow, and the "b" would become part of it. The text with the NUL needs its length of 4, or
    // it would end before that byte. "\xff" is refused although it is no control: that byte never
    // occurs in UTF-8.
    const Case cases[] = {
        {"Kovač", true},
        {"a\xc2\xa0"
         "b",
         true},
        {"~!@#$%^&*()_+{}|:\"<>?", true},
        {"\xf0\x9f\x98\x80", true},
        {"tab\there", false},
        {std::string("nul\0", 4), false},
        {"del\x7f", false},
        {"csi\xc2\x9b", false},
        {"\xff", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWellFormedText(c.text, 256), c.accepted) << c.text;
}

TEST(AdminLineText, EscapesWhatCouldBreakALineAndNothingElse) {
    struct Case {
        std::string text;
        std::string printed;
    };
    const Case cases[] = {
        {"ann@example.org", "ann@example.org"},
        {"Kovač \xf0\x9f\x98\x80", "Kovač \xf0\x9f\x98\x80"},
        {"a\nb", "a\\nb"},
        {"a\tb\rc", "a\\tb\\rc"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1b[2J", "\\x1b[2J"},
        {"\x7f", "\\x7f"},
        {"\xc2\x9b", "\\u009b"},
        {"back\\slash", "back\\\\slash"},
        {"\\n", "\\\\n"},  // a literal backslash-n cannot pass for an escaped newline
        {"\xff\xc3", "\\xff\\xc3"},
    };
    for (const Case& c : cases) EXPECT_EQ(admin::EscapeForLine(c.text), c.printed);
}

// An older database may already hold such a text: the listing still prints
// one line per account.
TEST_F(ControlCharacterTest, TheUserListingIsOneLinePerAccountWhateverIsStored) {
    // This test uses the parameterised fixture through TEST_F, so there is no parameter here and
    // GetParam() must not be called.
    Account ann = Register();
    Account bob = Register();
    // The text goes in by SQL because registration would refuse it. After its newline it imitates
    // a full listing row: an id, an address and a balance, parted by tabs. The numbered
    // placeholders bind by position in the value list, so the row id comes first although ?2 is
    // written first.
    ASSERT_TRUE(
        Db().Execute("UPDATE users SET email = ?2 WHERE id = ?1",
                     {UserOf(ann).row,
                      std::string("ann@example.org\n00000000000000000000000000000000\tforged@example.org\t99999")}));
    std::ostringstream out, err;
    // --db is given, so nothing asks for the settings' database.
    const DatabaseLocator noLookup = [](const std::string&) -> Result<std::string> { return Fail("not asked"); };
    ASSERT_EQ(RunAdminCommand({"users", "--db", settings.db}, noLookup, out, err), 0) << err.str();
    const std::string listing = out.str();
    // Two accounts, two newlines; an unescaped newline in the stored address would make it three.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 2) << listing;
    // The stored newline and tabs must appear as backslash sequences within the address column.
    // The final 0 is the account's real balance, and 99999 stays part of the address.
    EXPECT_NE(listing.find(ann.userId +
                           "\tann@example.org\\n00000000000000000000000000000000\\tforged@example.org\\t99999\t0\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find(bob.userId + "\t" + bob.email + "\t0"), std::string::npos) << listing;
}

}  // namespace
