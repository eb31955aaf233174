/*
 * Checks the "key=value" lists that the intent builders make, and the matching and verifying done
 * on the receiving side. Cases() is the shared table: its rows are built, compared with the
 * expected list and the catalogue, then encoded, decoded and verified. That table computes its
 * secrets with StringValidator, so another test compares signatures with digests taken straight
 * from OpenSSL. IntentsVerify starts from a valid request and alters it in different ways to see
 * it refused. The last test sends two intents over fake HTTP to check address and method.
 */
#include <gtest/gtest.h>

#include <openssl/sha.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "net/Intents.h"
#include "net/NETREK.h"
#include "net/QueryText.h"
#include "net/StringValidator.h"
#include "platform/engine/Engine.h"
#include "support/FakePlatform.h"

namespace {

using Intents::Id;
using List = std::vector<std::string>;

// Forty characters long, like the other key used in the verify test, so the two keys differ in
// content and not in length.
const std::string kKey = "0123456789abcdefghijABCDEFGHIJ0123456789";

// Calls OpenSSL directly instead of StringValidator, so that the signature tests do not check the
// signing code against itself. The 20 digest bytes become 40 lower-case hex digits.
std::string Sha1Hex(const std::string& text) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    std::string hex;
    // Room for two hex digits and the terminating null that snprintf writes.
    char byte[3];
    for (unsigned char b : digest) {
        // The zero padding matters: a byte of value 10 must give "0a", as a plain "a" would
        // shorten the text and shift every digit after it.
        std::snprintf(byte, sizeof byte, "%02x", b);
        hex += byte;
    }
    return hex;
}

// Distinct values, so that an argument in the wrong slot shows.
constexpr const char* kUserId = "17";
constexpr const char* kToken = "tok-A1";
constexpr const char* kEmail = "zoe@example.org";
constexpr const char* kDigest = "5e884898da28047151d0e56f8dc6292773603d0d6aabbdd62a11ef721d1542d8";
constexpr const char* kGaid = "38400000-8cf0-11bd-b23e-10b96e40000d";
constexpr const char* kIp = "203.0.113.7";

// One row of the table: a builder call with fixed arguments and the list it must give, split at
// the point where the secret goes. The secret itself is not stored, because Expected computes it
// from signedPart.
struct IntentCase {
    const char* name;
    Id id;
    // Takes the validator because the builders of signed forms need it to compute the secret; the
    // row for the unsigned form ignores it.
    std::function<List(const StringValidator&)> build;
    List signedPart;  // everything before "secret=" (the whole list when unsigned)
    // Arguments that are sent but lie outside the signature; empty when the secret ends the list.
    List afterSecret;
    HttpMethod method;
};

// GoogleTest finds this through argument-dependent lookup and prints the row's name in failure
// messages instead of the object's bytes.
void PrintTo(const IntentCase& c, std::ostream* os) {
    *os << c.name;
}

const HttpMethod kPost = HttpMethod::Post;
const HttpMethod kGet = HttpMethod::Get;

// Feeds both the parameterized suite and the test that counts the covered ids, so a new catalogue
// form needs a row here. The four UpdateProfile rows share one verb and differ in their signed
// "update" value, while the details they carry follow the secret.
std::vector<IntentCase> Cases() {
    using namespace Intents;
    return {
        {"CheckEmailExists",
         Id::CheckEmailExists,
         [](auto& v) { return CheckEmailExists(v, kEmail); },
         {"intent=CheckEmailExists", "email=zoe@example.org"},
         {},
         kPost},
        {"CreateAccount",
         Id::CreateAccount,
         [](auto& v) { return CreateAccount(v, kEmail, kDigest); },
         {"intent=CreateAccount", "email=zoe@example.org", std::string("password=") + kDigest},
         {},
         kPost},
        {"LoginAccount",
         Id::LoginAccount,
         [](auto& v) { return LoginAccount(v, kEmail, kDigest); },
         {"intent=LoginAccount", "email=zoe@example.org", std::string("password=") + kDigest},
         {},
         kPost},
        {"CheckUpdates",
         Id::CheckUpdates,
         [](auto& v) { return CheckUpdates(v, kUserId, kToken); },
         {"intent=CheckUpdates", "userId=17", "token=tok-A1", "refreshTransactions=1"},
         {},
         kPost},
        {"GetTransactions",
         Id::GetTransactions,
         [](auto& v) { return GetTransactions(v, kUserId, kToken); },
         {"intent=GetTransactions", "userId=17"},
         {"token=tok-A1"},
         kPost},
        {"FinishTutorialOffer",
         Id::FinishTutorialOffer,
         [](auto& v) { return FinishTutorialOffer(v, kToken); },
         {"intent=FinishTutorialOffer", "token=tok-A1"},
         {},
         kPost},
        {"DeleteAccount",
         Id::DeleteAccount,
         [](auto& v) { return DeleteAccount(v, kUserId, kDigest); },
         {"intent=DeleteAccount", "userId=17", std::string("password=") + kDigest},
         {},
         kPost},
        {"UpdateProfilePersonal",
         Id::UpdateProfilePersonal,
         [](auto& v) { return UpdateProfilePersonal(v, kToken, "Zo\xC3\xAB", "Doe & Co", "KzQ5IDE1MQ=="); },
         {"intent=UpdateProfile", "token=tok-A1", "update=personalInfo"},
         {"firstName=Zo\xC3\xAB", "lastName=Doe & Co", "phoneNumber=KzQ5IDE1MQ=="},
         kPost},
        {"UpdateProfilePaypal",
         Id::UpdateProfilePaypal,
         [](auto& v) { return UpdateProfilePaypal(v, kToken, "pay@example.org"); },
         {"intent=UpdateProfile", "token=tok-A1", "update=paypalInfo"},
         {"paypalEmail=pay@example.org"},
         kPost},
        {"UpdateProfileBitcoin",
         Id::UpdateProfileBitcoin,
         [](auto& v) { return UpdateProfileBitcoin(v, kToken, "bc1qxy2kgdygjrsqtzq2n0yrf2493p83kkfjhx0wlh"); },
         {"intent=UpdateProfile", "token=tok-A1", "update=bitcoinInfo"},
         {"bitcoinAddress=bc1qxy2kgdygjrsqtzq2n0yrf2493p83kkfjhx0wlh"},
         kPost},
        {"UpdateProfileSteam",
         Id::UpdateProfileSteam,
         [](auto& v) { return UpdateProfileSteam(v, kToken, "aHR0cHM6Ly9w+w==", "aHR0cHM6Ly90/a=="); },
         {"intent=UpdateProfile", "token=tok-A1", "update=steamInfo"},
         {"steamProfileUrl=aHR0cHM6Ly9w+w==", "steamTradeUrl=aHR0cHM6Ly90/a=="},
         kPost},
        {"GetAdgatemediaOffers",
         Id::GetAdgatemediaOffers,
         [](auto& v) { return GetAdgatemediaOffers(v, "DE"); },
         {"intent=GetAdgatemediaOffers", "country=DE"},
         {},
         kPost},
        {"GetZelvoraOffers",
         Id::GetZelvoraOffers,
         [](auto&) { return GetZelvoraOffers(); },
         {"intent=GetZelvoraOffers"},
         {},
         kGet},
        {"ZelvoraConversionAppend",
         Id::ZelvoraConversionAppend,
         [](auto& v) { return ZelvoraConversionAppend(v, kUserId, kGaid, "offer-9", kToken); },
         {"intent=ZelvoraConversionAppend", "userId=17", std::string("gaid=") + kGaid, "offerId=offer-9"},
         {"token=tok-A1"},
         kGet},
        {"WelcomeReward",
         Id::WelcomeReward,
         [](auto& v) { return WelcomeReward(v, kToken); },
         {"intent=WelcomeReward", "token=tok-A1"},
         {},
         kPost},
        {"GetChestInfo",
         Id::GetChestInfo,
         [](auto& v) { return GetChestInfo(v, "SilverChest"); },
         {"intent=GetChestInfo", "type=SilverChest"},
         {},
         kPost},
        {"OpenChest",
         Id::OpenChest,
         [](auto& v) { return OpenChest(v, kToken, kUserId, "GoldChest"); },
         {"intent=OpenChest", "token=tok-A1", "userId=17", "type=GoldChest"},
         {},
         kPost},
        {"CreateReferralCode",
         Id::CreateReferralCode,
         [](auto& v) { return CreateReferralCode(v, kUserId, "ZOE2024", kToken); },
         {"intent=CreateReferralCode", "userId=17", "code=ZOE2024"},
         {"token=tok-A1"},
         kPost},
        {"ReferralDashboard",
         Id::ReferralDashboard,
         [](auto& v) { return ReferralDashboard(v, kToken, kUserId); },
         {"intent=ReferralDashboard", "token=tok-A1", "userId=17"},
         {},
         kPost},
        {"UsePromoCode",
         Id::UsePromoCode,
         [](auto& v) { return UsePromoCode(v, kToken, kUserId, "WELCOME", kGaid, kIp); },
         {"intent=UsePromoCode", "token=tok-A1", "userId=17", "code=WELCOME", std::string("gaid=") + kGaid,
          "ip=203.0.113.7"},
         {},
         kPost},
        {"UseActualPromoCode",
         Id::UseActualPromoCode,
         [](auto& v) { return UseActualPromoCode(v, "SPRING", kUserId, kGaid, kIp, kToken); },
         {"intent=UseActualPromoCode", "code=SPRING", "userId=17", std::string("gaid=") + kGaid, "ip=203.0.113.7"},
         {"token=tok-A1"},
         kPost},
        {"GetStoreListings",
         Id::GetStoreListings,
         [](auto& v) { return GetStoreListings(v, "giftcode"); },
         {"intent=GetStoreListings", "type=giftcode"},
         {},
         kPost},
        {"Purchase",
         Id::Purchase,
         [](auto& v) { return Purchase(v, kUserId, kEmail, kToken, 42, "Germany", "DE"); },
         {"intent=Purchase", "userId=17", "email=zoe@example.org", "token=tok-A1", "id=42", "locale=Germany_DE"},
         {},
         kPost},
        {"GetGiveawayListings",
         Id::GetGiveawayListings,
         [](auto& v) { return GetGiveawayListings(v); },
         {"intent=GetGiveawayListings"},
         {},
         kPost},
        {"EnterGiveaway",
         Id::EnterGiveaway,
         [](auto& v) { return EnterGiveaway(v, kUserId, -3, kToken); },
         {"intent=EnterGiveaway", "userId=17", "giveawayId=-3"},
         {"token=tok-A1"},
         kPost},
        {"GetPurchases",
         Id::GetPurchases,
         [](auto& v) { return GetPurchases(v, kToken); },
         {"intent=GetPurchases", "token=tok-A1"},
         {},
         kPost},
        {"PaypalWithdraw",
         Id::PaypalWithdraw,
         [](auto& v) { return PaypalWithdraw(v, kUserId, "pay@example.org", kToken, "United States", "US"); },
         {"intent=PaypalWithdraw", "userId=17", "email=pay@example.org", "token=tok-A1", "locale=United States_US"},
         {},
         kPost},
        {"GetRewardedVideo",
         Id::GetRewardedVideo,
         [](auto& v) { return GetRewardedVideo(v, kUserId, kToken); },
         {"intent=GetRewardedVideo", "userId=17"},
         {"token=tok-A1"},
         kPost},
        {"StartRewardedVideo",
         Id::StartRewardedVideo,
         [](auto& v) { return StartRewardedVideo(v, kUserId, kToken); },
         {"intent=StartRewardedVideo", "userId=17"},
         {"token=tok-A1"},
         kPost},
        {"CompleteRewardedVideo",
         Id::CompleteRewardedVideo,
         [](auto& v) { return CompleteRewardedVideo(v, kUserId, "a1b2", kToken); },
         {"intent=CompleteRewardedVideo", "userId=17", "session=a1b2"},
         {"token=tok-A1"},
         kPost},
        {"Test",
         Id::Test,
         [](auto& v) { return Test(v, "admin-code"); },
         {"intent=test", "accessCode=admin-code"},
         {},
         kGet},
    };
}

class IntentsTable : public ::testing::TestWithParam<IntentCase> {
protected:
    StringValidator validator{kKey};
    // GetZelvoraOffers is the one form in the table without a secret. Another unsigned form would
    // have to be added to this condition, or its expected list would contain a secret.
    bool Signed() const { return GetParam().id != Id::GetZelvoraOffers; }
    // Joins the row's two parts around the secret. For GetTransactions that gives intent, userId,
    // secret, token; for CheckUpdates the secret comes last, after four signed arguments.
    List Expected() const {
        List list = GetParam().signedPart;
        // The secret is computed from the list as it stands, before the secret is appended and
        // before the unsigned arguments are added, so the order of these steps decides what is
        // signed.
        if (Signed()) list.push_back("secret=" + validator.CalculateSecret(list));
        list.insert(list.end(), GetParam().afterSecret.begin(), GetParam().afterSecret.end());
        return list;
    }
};

TEST_P(IntentsTable, BuildsTheListInCatalogueOrder) {
    // Comparing whole lists catches a swapped, missing or surplus argument as well as a wrong
    // secret.
    EXPECT_EQ(GetParam().build(validator), Expected());
}

TEST_P(IntentsTable, CatalogueAgreesWithTheBuilder) {
    const Intents::Spec& spec = Intents::SpecOf(GetParam().id);
    EXPECT_EQ(spec.id, GetParam().id);
    EXPECT_EQ(spec.method, GetParam().method);
    EXPECT_EQ(spec.isSigned, Signed());
    // ZelvoraConversionAppend is the one row that goes to the offer handler; the others go to the
    // common endpoint.
    EXPECT_EQ(spec.target,
              GetParam().id == Id::ZelvoraConversionAppend ? Intents::Target::OfferHandler : Intents::Target::Endpoint);
    // signedPart also holds the intent, which the catalogue keeps apart as the verb, hence the
    // plus one. The assertion is fatal because the loop below indexes one list by the size of the
    // other.
    ASSERT_EQ(spec.arguments.size() + 1, GetParam().signedPart.size());
    EXPECT_EQ("intent=" + std::string(spec.verb), GetParam().signedPart[0]);
    // rfind with position 0 can match at the very start only, so it works as a prefix test. With
    // the "=" included, a key that is merely the beginning of a longer one does not pass.
    for (std::size_t i = 0; i < spec.arguments.size(); ++i)
        EXPECT_EQ(GetParam().signedPart[i + 1].rfind(std::string(spec.arguments[i].key) + "=", 0), 0u) << i;
    ASSERT_EQ(spec.afterSecret.size(), GetParam().afterSecret.size());
    for (std::size_t i = 0; i < spec.afterSecret.size(); ++i)
        EXPECT_EQ(GetParam().afterSecret[i].rfind(std::string(spec.afterSecret[i].key) + "=", 0), 0u) << i;
}

// The server's half: the list, as it arrives decoded, matches its form and verifies;
// any change to a signed value does not.
TEST_P(IntentsTable, ServerMatchesAndVerifiesWhatWasSent) {
    const List sent = GetParam().build(validator);
    // Encoding and decoding first means that values such as "Doe & Co" or "aHR0cHM6Ly9w+w==" are
    // verified after a trip through percent escapes.
    auto pairs = QueryText::Decode(QueryText::Encode(sent));
    ASSERT_TRUE(pairs.has_value());
    const Intents::Spec* spec = Intents::Match(Intents::LookupIn(*pairs));
    // Fatal, because the pointer is dereferenced from here on.
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->id, GetParam().id);
    EXPECT_TRUE(Intents::VerifySecret(*spec, Intents::LookupIn(*pairs), validator));
    // The unsigned form has verified without a secret, and the altered requests below would have
    // no signature to break.
    if (!Signed()) return;

    EXPECT_FALSE(Intents::VerifySecret(*spec, Intents::LookupIn(*pairs), StringValidator{std::string(40, 'x')}))
        << "a different signing key";
    // Index 0 is the intent that selected the spec, so the arguments start at 1. A row that signs
    // nothing but its intent, such as GetGiveawayListings, skips this loop.
    for (std::size_t i = 1; i < GetParam().signedPart.size(); ++i) {
        auto tampered = *pairs;
        tampered[i].value += "9";
        EXPECT_FALSE(Intents::VerifySecret(*spec, Intents::LookupIn(tampered), validator)) << tampered[i].key;
    }
    // The secret sits at index signedPart.size(), so the unsigned arguments begin one later.
    // GetTransactions signs two entries, has its secret at 2 and its token at 3.
    for (std::size_t i = GetParam().signedPart.size() + 1; i < pairs->size(); ++i) {
        auto changed = *pairs;
        changed[i].value = "other";
        EXPECT_TRUE(Intents::VerifySecret(*spec, Intents::LookupIn(changed), validator))
            << changed[i].key << " lies outside the signature";
    }
}

// The row names become part of the test names, so they must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Catalogue, IntentsTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Intents, TheTableCoversEveryFormOfTheCatalogue) {
    // A set drops repeated ids, so a row copied without changing its id leaves the count short of
    // the catalogue.
    std::set<Id> covered;
    for (const auto& c : Cases()) covered.insert(c.id);
    EXPECT_EQ(covered.size(), Intents::Catalogue().size());
    std::set<std::string_view> verbs;
    for (const auto& spec : Intents::Catalogue()) verbs.insert(spec.verb);
    // Four UpdateProfile forms share one verb, so 31 forms have 31 - 3 = 28 different verbs. Both
    // numbers must be updated when a form is added.
    EXPECT_EQ(verbs.size(), 28u);
    EXPECT_EQ(Intents::Catalogue().size(), 31u);
}

// The signature over the values in order, checked against an independent digest.
TEST(Intents, SignaturesCoverExactlyTheValuesBeforeTheSecret) {
    StringValidator v{kKey};
    // The signed text is the values alone, without keys or separators, followed by the key:
    // "CheckUpdates", "17", "tok" and the fixed "1" of refreshTransactions. The secret is at index
    // 4, after those four entries.
    EXPECT_EQ(Intents::CheckUpdates(v, "17", "tok")[4], "secret=" + Sha1Hex("CheckUpdates17tok1" + kKey));
    EXPECT_EQ(Intents::GetGiveawayListings(v)[1], "secret=" + Sha1Hex("GetGiveawayListings" + kKey));

    const List personal = Intents::UpdateProfilePersonal(v, "tok", "Zoe", "Doe", "KzQ5");
    EXPECT_EQ(personal[3], "secret=" + Sha1Hex("UpdateProfiletokpersonalInfo" + kKey));
    // Other names and another number leave the secret the same, since the signature ends with the
    // update value.
    EXPECT_EQ(Intents::UpdateProfilePersonal(v, "tok", "Another", "Name", "MTIz")[3], personal[3])
        << "the details are outside the signature";

    // The sender check: the token follows the secret and leaves the signature as the bare form has it.
    EXPECT_EQ(Intents::GetTransactions(v, "17", "tok")[2], "secret=" + Sha1Hex("GetTransactions17" + kKey));
    EXPECT_EQ(Intents::GetTransactions(v, "17", "tok")[3], "token=tok");
    EXPECT_EQ(Intents::CreateReferralCode(v, "17", "C", "tok")[3], "secret=" + Sha1Hex("CreateReferralCode17C" + kKey));
    EXPECT_EQ(Intents::UseActualPromoCode(v, "C", "17", "g", "i", "tok")[5],
              "secret=" + Sha1Hex("UseActualPromoCodeC17gi" + kKey));
    // The user id 17 and the giveaway id 5 run together as "175", because nothing separates the
    // values.
    EXPECT_EQ(Intents::EnterGiveaway(v, "17", 5, "tok")[3], "secret=" + Sha1Hex("EnterGiveaway175" + kKey));
    EXPECT_EQ(Intents::ZelvoraConversionAppend(v, "17", "g", "o", "tok")[4],
              "secret=" + Sha1Hex("ZelvoraConversionAppend17go" + kKey));
    // In these five forms the token must be the last entry, after the secret, whatever comes
    // before it.
    for (const List& list :
         {Intents::GetTransactions(v, "17", "tok"), Intents::CreateReferralCode(v, "17", "C", "tok"),
          Intents::UseActualPromoCode(v, "C", "17", "g", "i", "tok"), Intents::EnterGiveaway(v, "17", 5, "tok"),
          Intents::ZelvoraConversionAppend(v, "17", "g", "o", "tok")})
        EXPECT_EQ(list.back(), "token=tok");
}

class IntentsVerify : public ::testing::Test {
protected:
    // A request as the server decodes it.
    std::vector<QueryText::Pair> Received(const List& list) { return *QueryText::Decode(QueryText::Encode(list)); }
    // Uses the spec for the given id directly, without Match, so a request can also be checked
    // against a form that is not its own.
    bool Verify(const std::vector<QueryText::Pair>& pairs, Id id = Id::CheckUpdates) {
        return Intents::VerifySecret(Intents::SpecOf(id), Intents::LookupIn(pairs), validator);
    }
    // Must be declared before the sent list, whose initializer signs with it; members are
    // initialized in the order of their declaration.
    StringValidator validator{kKey};
    // The tests address the entries by position: 0 intent, 1 userId, 2 token, 3
    // refreshTransactions, 4 secret.
    List sent = Intents::CheckUpdates(validator, "17", "tok");
};

TEST_F(IntentsVerify, RefusesAMissingOrMalformedSecret) {
    auto pairs = Received(sent);
    // The unaltered request has to pass first, or the refusals below would prove nothing.
    ASSERT_TRUE(Verify(pairs));

    auto missing = pairs;
    // The secret is the last entry in this form, so dropping the last pair removes it.
    missing.pop_back();
    EXPECT_FALSE(Verify(missing));

    // Secrets of 0, 39, 41 and 1000 characters, none of them the correct 40. The 39 and 41
    // character ones agree with the real secret up to where they end or it ends, so a comparison
    // over the shorter length would accept them.
    for (std::string secret :
         {std::string(), pairs.back().value.substr(0, 39), pairs.back().value + "0", std::string(1000, 'a')}) {
        auto wrong = pairs;
        wrong.back().value = secret;
        EXPECT_FALSE(Verify(wrong)) << secret.size();
    }
    auto flipped = pairs;
    // Picks a digit that is certain to differ: a final '0' becomes '1', and anything else becomes
    // '0'. The length stays at 40.
    flipped.back().value.back() = flipped.back().value.back() == '0' ? '1' : '0';
    EXPECT_FALSE(Verify(flipped));
    auto upper = pairs;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper.back().value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A digest made up of decimal digits alone has no letters to change, and the upper-case copy
    // would then rightly verify.
    if (upper.back().value != pairs.back().value) {
        EXPECT_FALSE(Verify(upper)) << "the signature is lower case";
    }
}

TEST_F(IntentsVerify, RefusesMissingRepeatedAndWrongFormArguments) {
    auto pairs = Received(sent);
    auto noToken = pairs;
    // Position 2 is the token, one of the signed values.
    noToken.erase(noToken.begin() + 2);
    EXPECT_FALSE(Verify(noToken));

    // A repeated key cannot be signed one way and read another.
    auto repeated = pairs;
    // The last member is hasValue: the pair counts as one that arrived with an "=". The first
    // userId still carries the signed value, so the refusal has to come from the repetition.
    repeated.push_back({"userId", "18", true});
    EXPECT_FALSE(Verify(repeated));
    auto repeatedSecret = pairs;
    // Even an identical second copy of the correct secret makes the request invalid.
    repeatedSecret.push_back(pairs.back());
    EXPECT_FALSE(Verify(repeatedSecret));

    auto refresh = pairs;
    // Position 3 is refreshTransactions, which CheckUpdates sends as "1" without taking it from
    // the caller.
    refresh[3].value = "0";
    EXPECT_FALSE(Verify(refresh)) << "a fixed value is part of the form";
    EXPECT_FALSE(Verify(pairs, Id::GetTransactions)) << "another intent's form";

    auto bare = pairs;
    // The flag and the value are changed together, to look like a query that holds the bare word
    // "userId".
    bare[1].hasValue = false;
    bare[1].value.clear();
    EXPECT_FALSE(Verify(bare)) << "a key without \"=\" is not an argument";
}

TEST_F(IntentsVerify, MatchPicksTheProfileFormByItsUpdateValue) {
    auto personal = Received(Intents::UpdateProfilePersonal(validator, "tok", "A", "B", "Qw=="));
    ASSERT_EQ(Intents::Match(Intents::LookupIn(personal))->id, Id::UpdateProfilePersonal);
    auto relabelled = personal;
    // Position 2 is the update value that tells the profile forms apart. Match now finds the
    // PayPal form, but the secret was made over "personalInfo", so verification must fail.
    relabelled[2].value = "paypalInfo";
    const Intents::Spec* spec = Intents::Match(Intents::LookupIn(relabelled));
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->id, Id::UpdateProfilePaypal);
    EXPECT_FALSE(Intents::VerifySecret(*spec, Intents::LookupIn(relabelled), validator));

    relabelled[2].value = "otherInfo";
    EXPECT_EQ(Intents::Match(Intents::LookupIn(relabelled)), nullptr);
    // An unknown intent, no intent at all and two intents each give a null result, even though
    // both of the repeated intents exist on their own.
    EXPECT_EQ(Intents::Match(Intents::LookupIn(Received({"intent=Unknown"}))), nullptr);
    EXPECT_EQ(Intents::Match(Intents::LookupIn(Received({"email=x"}))), nullptr);
    EXPECT_EQ(Intents::Match(Intents::LookupIn(Received({"intent=test", "intent=CheckUpdates"}))), nullptr);
}

TEST(Intents, EndpointAndSend) {
    Settings settings;
    settings.backend.base_url = "https://api.example.org";
    EXPECT_EQ(Intents::EndpointUrl(settings), "https://api.example.org/Authenticate");
    // A base address that already ends in a slash must not lead to a double one before
    // "Authenticate".
    settings.backend.base_url = "http://127.0.0.1:8340/";
    EXPECT_EQ(Intents::EndpointUrl(settings), "http://127.0.0.1:8340/Authenticate");

    FakePlatform fake;
    Engine engine{fake.platform};
    auto root = std::make_unique<Node>("page");
    NETREK& runner = root->AddComponent<NETREK>();
    // The engine takes over the node here. The unique_ptr is moved, not the node, so the reference
    // to the runner taken above is still usable.
    engine.Instantiate(std::move(root), Layer::Page);
    // The caller names no HTTP method: it follows from the id, which gives GET for Test and POST
    // for WelcomeReward.
    Intents::Send(runner, "http://127.0.0.1:8340/Authenticate", Id::Test, {"intent=test"});
    Intents::Send(runner, "http://127.0.0.1:8340/Authenticate", Id::WelcomeReward, {"intent=WelcomeReward"});
    ASSERT_EQ(fake.http.exchanges.size(), 2u);
    EXPECT_EQ(fake.http.exchanges[0].request.method, HttpMethod::Get);
    EXPECT_EQ(fake.http.exchanges[0].request.url, "http://127.0.0.1:8340/Authenticate?intent=test");
    EXPECT_EQ(fake.http.exchanges[1].request.method, HttpMethod::Post);
}

}  // namespace
