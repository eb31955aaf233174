/*
 * Drives the country picker popup inside a launched app and checks what it shows, what it writes
 * to the controller and the save file, and when it closes. A test opens the picker, changes the
 * dropdown, invokes a button and then steps a frame, since a closed popup is gone from the popup
 * layer only after that step. The controller carries the shared state: its country list feeds the
 * dropdown, and confirming copies the chosen entry back into it. First setup and modify mode share
 * this path but differ in their texts and in whether a redirect page is opened.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "core/SelectCountryBanner.h"
#include "platform/ui/Builder.h"
#include "support/AppFixture.h"

namespace {

class SelectCountryBannerTest : public AppFixture {
protected:
    // The controller is filled in after Launch, so the four entries here replace whatever list the
    // start has left. Their order matters to the tests: index 0 is AT, 1 and 3 are both HR, and 2
    // is XK.
    void SetUp() override {
        QuietHome();
        Launch(true);
        // Croatia twice: the picker must preselect the later entry.
        controller->countries = {{"AT", "Austria"}, {"HR", "Croatia"}, {"XK", "Kosovo"}, {"HR", "Hrvatska"}};
    }

    // Opens the picker the way the pages do: instantiated, then told its mode.
    SelectCountryBanner& Open(bool firstSetup, std::string pageRedirect = "") {
        Node& popup = engine.Instantiate(controller->templates.popups[PopupId::countryPicker](), Layer::Popup);
        auto& picker = ComponentOf<SelectCountryBanner>(popup);
        // Both fields have to be set before the step below, because the picker's first Refresh
        // chooses its texts from the mode it finds then.
        picker.firstSetup = firstSetup;
        picker.pageRedirect = std::move(pageRedirect);
        popup_ = &popup;
        Step();  // Refresh runs as it starts
        return picker;
    }
    Button& ButtonOf(const char* name) { return WidgetAt<Button>(popup_, name); }
    Label& LabelOf(const char* name) { return WidgetAt<Label>(popup_, name); }
    Dropdown& Options() { return WidgetAt<Dropdown>(popup_, "dropdown"); }
    // Reads back what was really written, not the controller's memory. A save file that was never
    // written makes at() throw and fails the test; one that can't be decoded is recorded as a
    // failure and replaced by a default object, so the empty optional is never dereferenced.
    SaveController Saved() {
        auto saved = SaveController::Decode(fake.storage.files.at("data.bin"));
        EXPECT_TRUE(saved.has_value());
        return saved ? *saved : SaveController{};
    }

    // The popup searched by the lookups above, so it must be set before they are used. Opening
    // another popup through Open redirects them to the new one.
    Node* popup_ = nullptr;
};

// One stored country code and the dropdown index it should preselect in the fixture's four-entry
// list.
struct DefaultCase {
    std::string countryCode;
    int index;
};

// Found by GoogleTest through argument-dependent lookup; a failing case is then reported by its
// code and not as raw bytes.
void PrintTo(const DefaultCase& c, std::ostream* os) {
    *os << "country code \"" << c.countryCode << '"';
}

class PickerDefaultIndex : public SelectCountryBannerTest, public ::testing::WithParamInterface<DefaultCase> {};

// The code is set before Open because the default is worked out during the picker's first Refresh.
// The options must keep the list's order and its repeated country, since the selected index is
// later used to pick the entry.
TEST_P(PickerDefaultIndex, PreselectsTheCountryCode) {
    controller->countryCode = GetParam().countryCode;
    SelectCountryBanner& picker = Open(true);
    EXPECT_EQ(Options().options, (std::vector<std::string>{"Austria", "Croatia", "Kosovo", "Hrvatska"}));
    EXPECT_EQ(picker.defaultIndex, GetParam().index);
    EXPECT_EQ(Options().value, GetParam().index);
    EXPECT_TRUE(ButtonOf("buttonConfirm").usable);
}

// HR matches at 1 and again at 3, so 3 is expected. A code with no match gives 0, the same index
// as a real match on AT, so the first country is what an unknown or empty code preselects.
INSTANTIATE_TEST_SUITE_P(Codes, PickerDefaultIndex,
                         ::testing::Values(DefaultCase{"AT", 0}, DefaultCase{"XK", 2},
                                           DefaultCase{"HR", 3},  // the last match wins
                                           DefaultCase{"ZZ", 0}, DefaultCase{"", 0},
                                           DefaultCase{"hr", 0}),  // codes compare exactly
                         [](const auto& info) {
                             // GoogleTest rejects an empty test name, so the empty code needs a
                             // word of its own. HR and hr remain two different names because case
                             // counts.
                             const std::string& code = info.param.countryCode;
                             return code.empty() ? std::string("Empty") : code;
                         });  // codes compare exactly

TEST_F(SelectCountryBannerTest, ASecondRefreshDoesNotRepeatTheOptions) {
    SelectCountryBanner& picker = Open(true);
    // Open has already run one Refresh, so this is the second. If the options were appended
    // without being cleared first, the size would be 8 and not 4.
    picker.Refresh();
    EXPECT_EQ(Options().options.size(), 4u);
}

TEST_F(SelectCountryBannerTest, ModesShowTheirTexts) {
    Open(true);
    EXPECT_EQ(LabelOf("textTitle").text, "Select your country");
    EXPECT_FALSE(LabelOf("textInfo").text.empty());
    EXPECT_EQ(TextAt(popup_, "buttonConfirm"), "Confirm");
    EXPECT_EQ(TextAt(popup_, "buttonClose"), "Cancel");

    // The first picker is still open here, but popup_ now points at the second, so the labels
    // below are those of modify mode.
    Open(false);
    EXPECT_EQ(LabelOf("textTitle").text, "Modify country");
    EXPECT_EQ(LabelOf("textInfo").text, "Modifying your country will cause some offers to stop working.");
}

TEST_F(SelectCountryBannerTest, ConfirmInModifyModeSavesAndCloses) {
    // Starting from AT, index 0, makes the later XK proof that the selection was used and not the
    // preselected entry.
    controller->countryCode = "AT";
    // Any value other than 0 would do; it lets the check below see that confirming a country
    // resets this time.
    controller->updatedAdgatemediaOfferTime = 1'700'000'000;
    Open(false, "offersAdgem");
    Options().UserSelect(2);
    // No frame passes between the two presses, so the popup is still there for the second one. The
    // count of log lines at the end shows that the confirmation ran once.
    ButtonOf("buttonConfirm").onClick.Invoke();
    ButtonOf("buttonConfirm").onClick.Invoke();  // a second press in the same frame changes nothing

    EXPECT_EQ(controller->countryCode, "XK");
    EXPECT_EQ(controller->countryName, "Kosovo");
    EXPECT_EQ(controller->hasConfirmedCountry, 1);
    EXPECT_EQ(controller->updatedAdgatemediaOfferTime, 0);
    SaveController saved = Saved();
    EXPECT_EQ(saved.countryCode, "XK");
    EXPECT_EQ(saved.countryName, "Kosovo");
    EXPECT_EQ(saved.hasConfirmedCountry, 1);

    Step();
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(controller->page, "home") << "only first setup opens the redirect";
    int confirmed = 0;
    // Each comparison adds 0 or 1, so the sum is the number of matching lines; 2 would mean that
    // the second press was acted on as well.
    for (const auto& line : fake.log.lines) confirmed += line.text == "Country code confirmed: XK";
    EXPECT_EQ(confirmed, 1);
}

// A provider setting together with the page and the number of popups it should lead to after a
// first-setup confirmation.
struct RedirectCase {
    std::string name;
    std::int32_t enableAdgem;
    std::string page;  // controller->page afterwards
    size_t popups;     // the router's "Oops!" message when the provider is off
};

void PrintTo(const RedirectCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfirmFirstSetup : public SelectCountryBannerTest, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(ConfirmFirstSetup, SwitchesToTheRedirectAfterSaving) {
    // The real shipped list, as the coins page would open it.
    controller->LoadOther();
    controller->enableAdgem = GetParam().enableAdgem;
    Open(true, "offersAdgem");
    // Stays -1 if the name is missing from the loaded list, and the assertion after the loop then
    // stops the test before the value is used as an index.
    int croatia = -1;
    for (size_t i = 0; i < Options().options.size(); ++i)
        if (Options().options[i] == "Croatia") croatia = static_cast<int>(i);
    ASSERT_GE(croatia, 0);
    Options().UserSelect(croatia);
    ButtonOf("buttonConfirm").onClick.Invoke();
    Step(2);

    EXPECT_EQ(controller->page, GetParam().page);
    EXPECT_EQ(ShownPage(), GetParam().page);
    // The picker itself must be gone in both cases: with the provider on nothing is left, and with
    // it off the one popup is the router's message.
    EXPECT_EQ(Popups().size(), GetParam().popups);
    EXPECT_EQ(controller->countryCode, "HR");
    EXPECT_EQ(Saved().countryCode, "HR") << "saved whether or not the page opens";
    EXPECT_EQ(Saved().hasConfirmedCountry, 1);
}

INSTANTIATE_TEST_SUITE_P(Provider, ConfirmFirstSetup,
                         ::testing::Values(RedirectCase{"Enabled", 1, "offersAdgem", 0},
                                           RedirectCase{"Disabled", 0, "home", 1}),
                         [](const auto& info) { return info.param.name; });

// Nothing is selected by hand, so Confirm takes the preselected entry. With an empty redirect the
// page must stay at home even in first setup.
TEST_F(SelectCountryBannerTest, FirstSetupWithoutARedirectStaysOnThePage) {
    Open(true);
    ButtonOf("buttonConfirm").onClick.Invoke();
    Step(2);
    EXPECT_EQ(controller->page, "home");
    EXPECT_EQ(controller->countryCode, "AT");
    EXPECT_TRUE(Popups().empty());
}

TEST_F(SelectCountryBannerTest, CancelClosesWithoutAChange) {
    controller->countryCode = "AT";
    Open(true, "offersAdgem");
    // A different entry is chosen before cancelling, which shows that a selection alone doesn't
    // reach the controller.
    Options().UserSelect(2);
    ButtonOf("buttonClose").onClick.Invoke();
    Step();
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(controller->countryCode, "AT");
    EXPECT_EQ(controller->hasConfirmedCountry, 0);
    EXPECT_EQ(controller->page, "home");
}

TEST_F(SelectCountryBannerTest, NothingToConfirmClosesAndLogs) {
    struct Case {
        const char* name;
        std::vector<CountryClass::Country> countries;
        int selected;
    };
    // The selected index must lie inside the list: 0 is already too large for an empty list, 5 is
    // past a list of one, and -1 is below the range.
    for (const Case& c : {Case{"empty list", {}, 0}, Case{"past the end", {{"AT", "Austria"}}, 5},
                          Case{"negative", {{"AT", "Austria"}}, -1}}) {
        SCOPED_TRACE(c.name);
        controller->countries = c.countries;
        controller->countryCode = "AT";
        // Cleared in each round, so that an error logged by an earlier case can't satisfy the
        // check for this one.
        fake.log.lines.clear();
        SelectCountryBanner& picker = Open(true, "offersAdgem");
        EXPECT_EQ(ButtonOf("buttonConfirm").usable, !c.countries.empty());
        // Written after Open, because the first Refresh sets the dropdown's value itself. Confirm
        // is then called directly, as the button isn't usable when the list is empty.
        Options().value = c.selected;
        picker.Confirm();
        Step();
        EXPECT_TRUE(Popups().empty());
        EXPECT_EQ(controller->hasConfirmedCountry, 0);
        EXPECT_EQ(controller->page, "home");
        bool logged = false;
        for (const auto& line : fake.log.lines) logged |= line.level == 'E';
        EXPECT_TRUE(logged);
    }
}

TEST_F(SelectCountryBannerTest, ConfirmIsNotUsableBeforeTheListIsShown) {
    // No step follows, so Refresh hasn't run yet: the template alone must come without options and
    // with an unusable button.
    Node& popup = engine.Instantiate(SelectCountryBanner::Template(), Layer::Popup);
    EXPECT_FALSE(WidgetAt<Button>(popup, "buttonConfirm").usable);
    EXPECT_TRUE(WidgetAt<Dropdown>(popup, "dropdown").options.empty());
}

// An opener may refresh and confirm the picker, or cancel it, in the frame
// that creates it, before it has started.
TEST_F(SelectCountryBannerTest, WorksInTheFrameThatCreatesIt) {
    controller->countryCode = "AT";
    popup_ = controller->OpenPopup(PopupId::countryPicker);
    ASSERT_NE(popup_, nullptr);
    auto& picker = ComponentOf<SelectCountryBanner>(popup_);
    picker.firstSetup = false;
    // No frame has passed since the popup was opened, so this call, and not the picker's start,
    // fills the list and makes the button usable.
    picker.Refresh();
    EXPECT_EQ(LabelOf("textTitle").text, "Modify country");
    EXPECT_EQ(Options().options.size(), 4u);
    ASSERT_TRUE(ButtonOf("buttonConfirm").usable);
    Options().UserSelect(2);
    ButtonOf("buttonConfirm").onClick.Invoke();
    EXPECT_EQ(controller->countryCode, "XK");
    EXPECT_EQ(Saved().countryCode, "XK");
    Step();
    EXPECT_TRUE(Popups().empty());

    // Second round: cancel before the first frame. XK, stored by the first round, must still be
    // there afterwards.
    popup_ = controller->OpenPopup(PopupId::countryPicker);
    ASSERT_NE(popup_, nullptr);
    ButtonOf("buttonClose").onClick.Invoke();
    Step();
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(controller->countryCode, "XK");
}

}  // namespace
