/*
 * Opens the about page in a launched application and checks what its buttons do with the
 * configured settings. The link tests take one button and its settings field per case, and compare
 * the field with what the fake device was asked to open. The dashboard test runs with and without
 * an access code and follows the button to the page behind it. Settings are changed before the
 * launch in both suites.
 */
#include "core/AboutCanvas.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/AppFixture.h"

namespace {

// The member pointer ties a button to its settings field, so one test body can read the expected
// address or blank it.
struct LinkCase {
    const char* node;
    std::string Settings::Links::*address;
};

// GoogleTest finds this overload by the argument's type and prints the node name for a failing
// case instead of raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.node;
}

class AboutCanvasLinks : public AppFixture, public testing::WithParamInterface<LinkCase> {
protected:
    // Launches the application itself, so a test must change its settings before calling this. A
    // wrong page goes to FailLookup because ASSERT macros work only in functions returning void.
    Button& OpenAboutAndGetLink() {
        QuietHome();
        Launch(true);
        controller->SwitchPage("aboutUs");
        Step(2);
        if (ShownPage() != "aboutUs") FailLookup("the about page is not shown: " + ShownPage());
        return WidgetAt<Button>(Page(), GetParam().node);
    }
};

TEST_P(AboutCanvasLinks, OpensItsAddress) {
    Button& link = OpenAboutAndGetLink();
    ASSERT_TRUE(link.usable);
    link.onClick.Invoke();
    // Comparing the whole list also catches an address opened twice.
    EXPECT_EQ(fake.device.opened, std::vector<std::string>{fake.settings.links.*(GetParam().address)});
}

TEST_P(AboutCanvasLinks, IsDeadWithoutAnAddress) {
    fake.settings.links.*(GetParam().address) = "";
    Button& link = OpenAboutAndGetLink();
    EXPECT_FALSE(link.usable);
    // Calling the handler directly goes past the usable flag, so the handler itself must open
    // nothing either.
    link.onClick.Invoke();
    EXPECT_TRUE(fake.device.opened.empty());
}

INSTANTIATE_TEST_SUITE_P(Links, AboutCanvasLinks,
                         testing::Values(LinkCase{"buttonTermsOfService", &Settings::Links::terms_of_service},
                                         LinkCase{"buttonInstagram", &Settings::Links::instagram},
                                         LinkCase{"buttonTiktok", &Settings::Links::tiktok},
                                         LinkCase{"buttonSupportEmail", &Settings::Links::support_email},
                                         LinkCase{"buttonRateApp", &Settings::Links::store_listing}),
                         [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.node); });

}  // namespace

namespace {

class AboutCanvasAdmin : public AppFixture, public testing::WithParamInterface<bool> {};

TEST_P(AboutCanvasAdmin, TheDashboardButtonNeedsAnAccessCode) {
    const bool configured = GetParam();
    fake.settings.admin.access_code = configured ? "e2e-admin-code" : "";
    QuietHome();
    Launch(true);
    controller->SwitchPage("aboutUs");
    Step(2);
    ASSERT_EQ(ShownPage(), "aboutUs");
    Node& nav = NodeAt(Page(), "navAdminDashboard");
    EXPECT_EQ(nav.visible, configured);
    // The unset case ends here, since the button it would press is hidden.
    if (!configured) return;
    Press(nav);
    Step(2);
    EXPECT_EQ(ShownPage(), "adminDashboard");
}

INSTANTIATE_TEST_SUITE_P(AccessCode, AboutCanvasAdmin, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? std::string("Configured") : std::string("Unset");
});

}  // namespace
