/*
 * Checks how the controller picks a country code from the device locale, loads the country list
 * and stores the advertising id. Detection cuts the code out of the locale and logs it; LoadOther
 * then falls back to "US" when the result is not two letters long, and skips both steps for a
 * confirmed country. Because a launch runs detection too, tests either set the fake device and
 * save file before launching, or reset the controller's fields and call the step again. The
 * advertising id tests use their own fixture with a different device.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "app/ApplicationTemplates.h"
#include "core/Application.h"
#include "support/AppFixture.h"

namespace {

// Compares whole lines, so an expected empty code does not match a line that goes on to name one.
bool LogHasLine(const MemoryLog& log, std::string_view text) {
    for (const auto& line : log.lines)
        if (line.text == text) return true;
    return false;
}

// Detected and after are separate because the log line is written before the fallback: for
// "zh-Hant-TW" it says "Hant" while the code ends up as "US".
struct LocaleCase {
    std::string name;
    std::string locale;    // what the device reports
    std::string before;    // countryCode before LoadOther
    int confirmed;         // hasConfirmedCountry
    std::string detected;  // what GetLocale logs; empty when detection must not run
    std::string after;     // countryCode after LoadOther
};

void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadOtherTest : public AppFixture, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(LoadOtherTest, DetectsTheCountryUnlessOneIsConfirmed) {
    const LocaleCase& c = GetParam();
    Launch();
    // The launch has already detected a country once, so the locale, the fields and the log are
    // all reset here; what is checked below comes from the LoadOther call alone.
    fake.device.locale = c.locale;
    // A marker no locale would produce: if it survives, detection did not even store the device's
    // locale.
    controller->deviceLocale = "untouched";
    controller->countryCode = c.before;
    controller->hasConfirmedCountry = c.confirmed;
    fake.log.lines.clear();

    controller->LoadOther();

    EXPECT_EQ(controller->countryCode, c.after);
    if (c.confirmed) {
        EXPECT_EQ(controller->deviceLocale, "untouched") << "a confirmed country skips detection entirely";
        EXPECT_FALSE(fake.log.Contains("Detected country code: "));
    } else {
        EXPECT_EQ(controller->deviceLocale, c.locale);
        EXPECT_TRUE(LogHasLine(fake.log, "Detected country code: " + c.detected));
    }
    EXPECT_TRUE(controller->countryName.empty()) << "detection never names the country";
    EXPECT_EQ(controller->countries.size(), 249u) << "the list is loaded either way";
}

// A locale without a separator leaves the previous code standing: "en" keeps "DE", but with no
// previous code the result is empty and becomes "US". In the last row the confirmed flag also
// holds off that fallback, so an empty code stays empty.
INSTANTIATE_TEST_SUITE_P(Locales, LoadOtherTest,
                         ::testing::Values(LocaleCase{"Underscore", "de_AT", "", 0, "AT", "AT"},
                                           LocaleCase{"Dash", "en-US", "", 0, "US", "US"},
                                           // "-" is looked for first: the "_" inside the first piece does not cut.
                                           LocaleCase{"DashBeforeUnderscore", "sr_Latn-RS", "", 0, "RS", "RS"},
                                           // The second piece only; four letters are not a country.
                                           LocaleCase{"ScriptPiece", "zh-Hant-TW", "", 0, "Hant", "US"},
                                           LocaleCase{"EmptyCountry", "en_", "", 0, "", "US"},
                                           LocaleCase{"NoSeparatorKeepsEmptyThenUS", "en", "", 0, "", "US"},
                                           LocaleCase{"NoSeparatorKeepsTheOldCode", "en", "DE", 0, "DE", "DE"},
                                           LocaleCase{"UnknownLocaleKeepsTheOldCode", "", "FR", 0, "FR", "FR"},
                                           // Two UTF-16 units in three bytes: still a two-letter code.
                                           LocaleCase{"LengthInUtf16Units", "xx_\xC3\x85T", "", 0, "\xC3\x85T",
                                                      "\xC3\x85T"},
                                           LocaleCase{"ConfirmedStays", "de_AT", "HR", 1, "", "HR"},
                                           LocaleCase{"ConfirmedEvenIfNotTwoLetters", "de_AT", "", 1, "", ""}),
                         [](const auto& info) { return info.param.name; });

TEST_F(AppFixture, GetLocaleAloneDoesNotFallBack) {
    Launch();
    fake.device.locale = "en_";
    // The launch left "US" from the fake's default locale. The empty piece after "_" overwrites
    // it, and nothing puts it back, as the fallback belongs to LoadOther.
    controller->GetLocale();
    EXPECT_EQ(controller->deviceLocale, "en_");
    EXPECT_EQ(controller->countryCode, "");
}

TEST_F(AppFixture, LaunchLoadsTheShippedCountryList) {
    fake.device.locale = "de_AT";
    Launch();
    EXPECT_EQ(controller->countryCode, "AT");
    // Stops here on a wrong count, because front() and [1] below need a filled list.
    ASSERT_EQ(controller->countries.size(), 249u);
    EXPECT_EQ(controller->countries.front().Code, "AF");
    EXPECT_EQ(controller->countries.front().Name, "Afghanistan");
    EXPECT_EQ(controller->countries[1].Name, "\xC3\x85land Islands") << "ordered as a reader expects, accents aside";
    // A set drops duplicates, so a repeated code would leave it smaller than the list.
    std::set<std::string> codes;
    // Stays false when "CI" is missing as well as when its accented name does not come through as
    // the expected UTF-8 bytes.
    bool ivoryCoast = false;
    for (const auto& country : controller->countries) {
        ASSERT_EQ(country.Code.size(), 2u) << country.Name;
        EXPECT_TRUE(country.Code[0] >= 'A' && country.Code[0] <= 'Z' && country.Code[1] >= 'A' &&
                    country.Code[1] <= 'Z')
            << country.Code;
        EXPECT_FALSE(country.Name.empty()) << country.Code;
        codes.insert(country.Code);
        if (country.Code == "CI") ivoryCoast = country.Name == "C\xC3\xB4te d'Ivoire";
    }
    EXPECT_EQ(codes.size(), 249u) << "every code once";
    EXPECT_TRUE(ivoryCoast);
}

TEST_F(AppFixture, CountryMemberNamesMatchWithoutCase) {
    // The two records spell their member names in lower and upper case, and the second has an
    // extra member that must be ignored.
    templates.countryCodesFile = R"([{"code":"HR","name":"Croatia"},{"CODE":"AT","NAME":"Austria","extra":1}])";
    Launch();
    ASSERT_EQ(controller->countries.size(), 2u);
    EXPECT_EQ(controller->countries[0].Code, "HR");
    EXPECT_EQ(controller->countries[0].Name, "Croatia");
    EXPECT_EQ(controller->countries[1].Code, "AT");
    EXPECT_EQ(controller->countries[1].Name, "Austria");
}

TEST_F(AppFixture, ABadCountryListLeavesNoCountriesAndDetectionGoesOn) {
    Launch();
    // In order: an object instead of an array, an array cut off, empty text, an array element that
    // is not an object, and a valid array with text after it.
    for (const char* bad : {"{\"Code\":\"AT\"}", "[{\"Code\":\"AT\",", "", "[1]", "[{\"Code\":\"AT\"}] x"}) {
        SCOPED_TRACE(bad);
        controller->templates.countryCodesFile = bad;
        // The stale entry and the blank code show that a failed load empties the list and that
        // detection still runs afterwards; leftovers from the launch could hide either.
        controller->countries = {{"XX", "stale"}};
        controller->countryCode = "";
        fake.log.lines.clear();
        controller->LoadOther();
        EXPECT_TRUE(controller->countries.empty());
        EXPECT_EQ(controller->countryCode, "US") << "from the fake's en_US";
        // Looks for an error-level line mentioning the country list, leaving the rest of the
        // wording free to change.
        bool logged = false;
        for (const auto& line : fake.log.lines)
            logged |= line.level == 'E' && line.text.find("country list") != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

TEST_F(AppFixture, AConfirmedCountryFromTheSaveFileSurvivesANewLocale) {
    // The save is encoded by the application's own SaveController and stored before the launch, so
    // it is read back the way a real save would be.
    SaveController saved;
    saved.hasConfirmedCountry = 1;
    saved.countryCode = "HR";
    saved.countryName = "Croatia";
    fake.storage.files["data.bin"] = saved.Encode();
    fake.device.locale = "de_AT";
    Launch();
    EXPECT_EQ(controller->page, "home");
    EXPECT_EQ(controller->countryCode, "HR");
    EXPECT_EQ(controller->countryName, "Croatia");
    EXPECT_EQ(controller->countries.size(), 249u);
}

TEST_F(AppFixture, AnUnconfirmedSavedCountryIsDetectedAgain) {
    // The confirmed flag is left at its default, which is the only thing keeping "HR" from being
    // retained: the new locale replaces it with "AT".
    SaveController saved;
    saved.countryCode = "HR";
    fake.storage.files["data.bin"] = saved.Encode();
    fake.device.locale = "de_AT";
    Launch();
    EXPECT_EQ(controller->countryCode, "AT");
}

// The fake device has no advertising id; this one has whatever the test says.
class AdvertisingDevice final : public Device {
public:
    std::string Locale() const override { return "en_US"; }
    bool OpenUrl(std::string_view) override { return false; }
    std::string AdvertisingId() const override { return id; }
    // Public so that a test can fill it before launching; left empty, the device has no id to
    // give.
    std::string id;
};

// Assembles the platform by hand because the device has to be swapped. Members are built in
// declared order and destroyed in reverse: the engine needs the platform, which is made from the
// fakes and the device, so keep this order.
class AdvertisingIdTest : public ::testing::Test {
protected:
    // A single frame is enough for the start-up code to fetch the id, so device.id must be set
    // before this call.
    Controller& Launch() {
        Controller& c = CreateApplication(engine, MakeApplicationTemplates());
        StepFrames(engine, fake.clock, 1);
        return c;
    }
    FakePlatform fake;
    AdvertisingDevice device;
    Platform platform{fake.clock,       fake.http,      fake.pictures, fake.storage, fake.fileWriter, device,
                      fake.adMediation, fake.bannerAds, fake.log,      fake.culture, fake.settings};
    Engine engine{platform};
};

TEST_F(AdvertisingIdTest, StoredAndLoggedAtStart) {
    device.id = "38400000-8cf0-11bd-b23e-10b96e40000d";
    Controller& c = Launch();
    EXPECT_EQ(c.googleAdvertisingId, device.id);
    EXPECT_TRUE(LogHasLine(fake.log, "Fetched GAID: 38400000-8cf0-11bd-b23e-10b96e40000d"));
}

TEST_F(AdvertisingIdTest, NoIdLeavesTheFieldAndTheLogAlone) {
    Controller& c = Launch();
    c.googleAdvertisingId = "";
    // Asks a second time, directly. The log is not cleared in between, so the check below covers
    // the launch as well as this call.
    c.GetGoogleAdvertisingID();
    EXPECT_EQ(c.googleAdvertisingId, "");
    EXPECT_FALSE(fake.log.Contains("Fetched GAID"));
}

}  // namespace
