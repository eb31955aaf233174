// The desktop window driven through real SDL input under a display (Xvfb):
// user actions are applied in the frame after they happen, only to nodes
// still alive and widgets still usable; popups cover the page; escape is the
// back key; screenshots are the frame on screen.

#include "platform/desktop/DesktopWindow.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "core/MainMenu.h"
#include "platform/desktop/FontSet.h"
#include "platform/desktop/TextureCache.h"
#include "platform/desktop/WidgetControls.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Builder.h"
#include "platform/ui/Palette.h"
#include "support/FakePlatform.h"
#include "support/NodeLookup.h"

namespace {

namespace fs = std::filesystem;

// Records what the frame steps see.
class Probe final : public Component {
    QM_COMPONENT(Probe)
public:
    void Update() override {
        ++updates;
        if (engine().BackKeyDown()) ++backFrames;
    }
    int updates = 0;
    int backFrames = 0;
};

class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.virtualClock = &fake.clock;
        auto opened = DesktopWindow::Open(engine, options);
        ASSERT_TRUE(opened) << opened.error().message;
        window = std::move(*opened);
        dir = fs::temp_directory_path() / ("qm_window_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        window.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) window->RunFrame(false);
    }

    // A left click at the centre of a widget drawn in the last frame: the
    // pointer moves there, then the button goes down and up in two frames,
    // as ImGui sees a click.
    void Click(const Node& node) {
        auto r = window->WidgetRectForTesting(node.id());
        ASSERT_TRUE(r) << node.name() << " was not drawn as an interactive widget";
        ClickAt(static_cast<int>(r->x + r->width / 2), static_cast<int>(r->y + r->height / 2));
    }
    void ClickAt(int x, int y) {
        MoveTo(x, y);
        PushButton(SDL_MOUSEBUTTONDOWN, x, y);
        Frames();
        PushButton(SDL_MOUSEBUTTONUP, x, y);
        Frames();
    }
    void MoveTo(int x, int y) {
        SDL_Window* w = SDL_GL_GetCurrentWindow();
        SDL_WarpMouseInWindow(w, x, y);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(w);
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        Frames(2);
    }
    static void PushButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // Down and up in separate frames: ImGui reads a key's state once a frame.
    void PressKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
        Frames();
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    static void PushText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        SDL_PushEvent(&e);
    }

    // A page: a column of a counting button, an input field and a toggle.
    Node& MakePage() {
        auto root = ui::Panel("page");
        root->style.fill = true;
        root->style.background = Colors::Background;
        root->style.padding = 20;
        root->style.spacing = 12;
        probe = &root->AddComponent<Probe>();
        Node& b = root->AddChild(ui::MakeButton("buttonCount", "Count"));
        button = b.As<Button>();
        button->onClick.AddListener([this] {
            ++clicks;
            clickFrame = engine.frameCount();
        });
        Node& f = root->AddChild(ui::Input("inputName", "Name"));
        field = f.As<InputField>();
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
        Node& t = root->AddChild(ui::MakeToggle("toggleNews", "Send me news"));
        toggle = t.As<Toggle>();
        toggle->onValueChanged.AddListener([this](bool on) { toggled.push_back(on); });
        return engine.Instantiate(std::move(root), Layer::Page);
    }

    FakePlatform fake;
    Engine engine{fake.platform};
    std::unique_ptr<DesktopWindow> window;
    fs::path dir;

    Probe* probe = nullptr;
    Button* button = nullptr;
    InputField* field = nullptr;
    Toggle* toggle = nullptr;
    int clicks = 0;
    std::uint64_t clickFrame = 0;
    std::vector<std::string> changes, ended;
    std::vector<bool> toggled;
};

TEST_F(DesktopWindowTest, AClickIsAppliedAtTheStartOfTheNextFrame) {
    Node& page = MakePage();
    Frames(2);
    Node& b = NodeAt(page, "buttonCount");
    auto r = window->WidgetRectForTesting(b.id());
    ASSERT_TRUE(r);
    ClickAt(static_cast<int>(r->x + 10), static_cast<int>(r->y + 10));
    // Seen while drawing, not yet applied.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(window->PendingActionsForTesting(), 1u);
    const std::uint64_t before = engine.frameCount();
    Frames();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickFrame, before);  // before that frame's Tick counted it
    EXPECT_EQ(window->PendingActionsForTesting(), 0u);
    Frames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopWindowTest, AnActionForANodeDestroyedMeanwhileIsDropped) {
    Node& page = MakePage();
    Frames(2);
    Node& b = NodeAt(page, "buttonCount");
    auto r = window->WidgetRectForTesting(b.id());
    ASSERT_TRUE(r);
    ClickAt(static_cast<int>(r->x + 10), static_cast<int>(r->y + 10));
    ASSERT_EQ(window->PendingActionsForTesting(), 1u);
    // Destroyed between the frames: the queued click names a node that is gone.
    engine.Destroy(page);
    engine.Tick(0);
    Frames();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(window->PendingActionsForTesting(), 0u);
}

TEST_F(DesktopWindowTest, AButtonMadeUnusableBeforeItsClickIsAppliedIgnoresIt) {
    Node& page = MakePage();
    Frames(2);
    Node& b = NodeAt(page, "buttonCount");
    auto r = window->WidgetRectForTesting(b.id());
    ASSERT_TRUE(r);
    ClickAt(static_cast<int>(r->x + 10), static_cast<int>(r->y + 10));
    ASSERT_EQ(window->PendingActionsForTesting(), 1u);
    button->usable = false;
    Frames();
    EXPECT_EQ(clicks, 0);
    // Unusable buttons take no clicks at all.
    EXPECT_FALSE(window->WidgetRectForTesting(b.id()));
    ClickAt(static_cast<int>(r->x + 10), static_cast<int>(r->y + 10));
    Frames();
    EXPECT_EQ(clicks, 0);
}

TEST_F(DesktopWindowTest, HiddenAndTransparentSubtreesAreNotInteractive) {
    Node& page = MakePage();
    Frames(2);
    Node& b = NodeAt(page, "buttonCount");
    ASSERT_TRUE(window->WidgetRectForTesting(b.id()));
    b.visible = false;
    Frames();
    EXPECT_FALSE(window->WidgetRectForTesting(b.id()));
    b.visible = true;
    ui::AddOpacityGroup(page, 0);
    Frames();
    EXPECT_FALSE(window->WidgetRectForTesting(b.id()));
}

TEST_F(DesktopWindowTest, APopupCoversThePage) {
    Node& page = MakePage();
    Frames(2);
    auto r = window->WidgetRectForTesting(NodeAt(page, "buttonCount").id());
    ASSERT_TRUE(r);
    auto popup = ui::Panel("popup");
    Node& card = popup->AddChild(ui::Card("card"));
    card.AddChild(ui::Title("textTitle", "Hello"));
    int closes = 0;
    card.AddChild(ui::MakeButton("buttonClose", "Close")).As<Button>()->onClick.AddListener([&] { ++closes; });
    Node& p = engine.Instantiate(std::move(popup), Layer::Popup);
    Frames(2);
    // The page's button is under the backdrop.
    ClickAt(static_cast<int>(r->x + 10), static_cast<int>(r->y + 10));
    Frames();
    EXPECT_EQ(clicks, 0);
    // The popup's own button works, and is centred in the window.
    Node& close = NodeAt(p, "buttonClose");
    auto c = window->WidgetRectForTesting(close.id());
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->x + c->width / 2, 210, 2);
    Click(close);
    Frames();
    EXPECT_EQ(closes, 1);
}

// Left and right edges of what the last frame drew in one colour, each draw
// command cut at its clip rectangle; nullopt when nothing had that colour.
std::optional<std::pair<float, float>> DrawnSpan(Color color) {
    const ImU32 col = ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a));
    const ImDrawData* data = ImGui::GetDrawData();
    std::optional<std::pair<float, float>> span;
    for (int l = 0; data && l < data->CmdListsCount; ++l) {
        const ImDrawList& list = *data->CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
            for (unsigned i = cmd.IdxOffset; i < cmd.IdxOffset + cmd.ElemCount; ++i) {
                const auto index = static_cast<int>(cmd.VtxOffset + list.IdxBuffer[static_cast<int>(i)]);
                const ImDrawVert& v = list.VtxBuffer[index];
                if (v.col != col) continue;
                left = std::min(left, v.pos.x);
                right = std::max(right, v.pos.x);
            }
            left = std::max(left, cmd.ClipRect.x);
            right = std::min(right, cmd.ClipRect.z);
            if (left > right) continue;
            span =
                span ? std::pair{std::min(span->first, left), std::max(span->second, right)} : std::pair{left, right};
        }
    }
    return span;
}

// Draw lists (one per ImGui window) holding a vertex of this colour, whatever its alpha.
int DrawListsWithColour(Color color) {
    const ImU32 rgb = ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, 1)) & IM_COL32(255, 255, 255, 0);
    const ImDrawData* data = ImGui::GetDrawData();
    int lists = 0;
    for (int l = 0; data && l < data->CmdListsCount; ++l) {
        const ImDrawList& list = *data->CmdLists[l];
        lists += std::any_of(list.VtxBuffer.begin(), list.VtxBuffer.end(), [&](const ImDrawVert& v) {
            return (v.col & IM_COL32(255, 255, 255, 0)) == rgb && (v.col & IM_COL32(0, 0, 0, 255)) != 0;
        });
    }
    return lists;
}

// Three popups darken the page once, not three times: one backdrop, under
// the topmost, and the popups below keep taking no clicks meant for the page.
TEST_F(DesktopWindowTest, StackedPopupsShareOneDimmingLayer) {
    MakePage();
    std::vector<Node*> popups;
    for (int i = 0; i < 3; ++i) {
        auto popup = ui::Panel("popup");
        popup->AddChild(ui::Card("card")).AddChild(ui::Title("textTitle", "Popup " + std::to_string(i)));
        popups.push_back(&engine.Instantiate(std::move(popup), Layer::Popup));
    }
    Frames(2);
    const Color backdrop = Palette::Light().backdrop;
    EXPECT_EQ(DrawListsWithColour(backdrop), 1);
    // Hiding the top one leaves one backdrop still, under the new topmost.
    popups.back()->visible = false;
    Frames(2);
    EXPECT_EQ(DrawListsWithColour(backdrop), 1);
}

// On a window wider than the column the page and the menu keep to a centred
// column of about 520 px; a narrower window gives the page its whole width.
TEST_F(DesktopWindowTest, AWideWindowCentresTheContentInAColumn) {
    Node& page = MakePage();
    Node& menu = engine.Instantiate(MainMenu::Template(), Layer::Menu);
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 1000, 700);
    Frames(3);
    auto b = window->WidgetRectForTesting(page.Find("buttonCount")->id());
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->x + b->width / 2, 500, 1);
    EXPECT_LE(b->width, 520);
    auto first = window->WidgetRectForTesting(menu.Find("mainMenuButtons")->id());
    ASSERT_TRUE(first);
    EXPECT_GE(first->x, 240);

    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 420, 860);
    Frames(3);
    b = window->WidgetRectForTesting(page.Find("buttonCount")->id());
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->x, 20, 1);
    EXPECT_NEAR(b->width, 380, 1);
}

// A menu item's label sits under its icon on one line; when the window is too
// narrow for it the icon stands alone. The item drawn in the selected tint
// shows how wide what it draws is.
TEST_F(DesktopWindowTest, MenuLabelsNeverWrapAndGiveWayToIconsOnNarrowWindows) {
    Node& menu = engine.Instantiate(MainMenu::Template(), Layer::Menu);
    menu.Find("mainMenuButtons")->As<Button>()->tint = Colors::Primary;  // "Home"
    struct Case {
        int width;
        bool labels;
    };
    for (const Case c : {Case{420, true}, Case{380, true}, Case{340, false}, Case{200, false}}) {
        SCOPED_TRACE(c.width);
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), c.width, 860);
        Frames(3);
        const auto span = DrawnSpan(Colors::Primary);
        ASSERT_TRUE(span) << "the selected item drew nothing";
        const float drawn = span->second - span->first;
        if (c.labels)
            EXPECT_GT(drawn, 30) << "\"Home\" is wider than its icon";
        else
            EXPECT_LE(drawn, 28) << "only the icon, about 22 px";
        auto r = window->WidgetRectForTesting(menu.Find("mainMenuButtons")->id());
        ASSERT_TRUE(r);
        EXPECT_LE(span->first, r->x + r->width) << "drawn inside its item";
    }
}

// The dark theme is chosen per frame from the frame settings: the tokens of
// the scene are drawn in their dark counterparts, a colour that page rules
// name as it is, and the scene itself keeps its values.
TEST_F(DesktopWindowTest, TheDarkThemeSwapsTokensAndKeepsNamedColours) {
    auto root = ui::Panel("page", Style{.fill = true, .padding = 20, .background = Colors::Background});
    Node& card = root->AddChild(ui::Card("card"));
    Node& body = card.AddChild(ui::Text("textBody", "Body text", 16, Colors::Text));
    card.AddChild(ui::Text("textChest", "You have 2 Wood Chests", 16, Colors::Accent));
    engine.Instantiate(std::move(root), Layer::Page);
    const Palette& dark = Palette::Dark();
    struct Case {
        bool dark;
        Color surface, text;
    };
    for (const Case c : {Case{false, Colors::Surface, Colors::Text}, Case{true, dark.surface, dark.text},
                         Case{false, Colors::Surface, Colors::Text}}) {
        SCOPED_TRACE(c.dark ? "dark" : "light");
        engine.frameSettings().darkTheme = c.dark;
        Frames(2);
        EXPECT_TRUE(DrawnSpan(c.surface)) << "the card";
        EXPECT_TRUE(DrawnSpan(c.text)) << "the body text";
        EXPECT_TRUE(DrawnSpan(Colors::Accent)) << "a named colour in every theme";
        if (c.dark) {
            EXPECT_FALSE(DrawnSpan(Colors::Surface)) << "no light card left";
        }
        EXPECT_EQ(body.As<Label>()->color, Colors::Text);
    }
}

// A progress bar's filled part: laid out at full width, drawn at its scale
// from the left, with what is on it cut at that edge; a scaled button takes
// clicks only where it is drawn.
TEST_F(DesktopWindowTest, AScaledNodeIsDrawnAndClickedInItsPartOfItsBox) {
    constexpr Color kBar{0.1f, 0.7f, 0.3f, 1}, kOnBar{0.2f, 0.3f, 0.9f, 1};
    auto root = ui::Panel("page");
    root->style.fill = true;
    root->style.padding = 20;
    root->style.spacing = 12;
    Node& bar = root->AddChild(ui::Panel("panelBarCompletion"));
    bar.style.height = 24;
    bar.style.background = kBar;
    Node& onBar = bar.AddChild(ui::Panel("panelOnBar"));
    onBar.style.height = 10;
    onBar.style.background = kOnBar;
    Node& half = root->AddChild(ui::MakeButton("buttonHalf", "Half"));
    int halfClicks = 0;
    half.As<Button>()->onClick.AddListener([&] { ++halfClicks; });
    engine.Instantiate(std::move(root), Layer::Page);
    Frames(2);
    // Unscaled: the full 380 pixels between the paddings.
    auto full = DrawnSpan(kBar);
    ASSERT_TRUE(full);
    EXPECT_NEAR(full->first, 20, 0.5);
    EXPECT_NEAR(full->second, 400, 0.5);
    const auto button = window->WidgetRectForTesting(half.id());
    ASSERT_TRUE(button);

    bar.scale = {0.33f, 1};
    half.scale = {0.5f, 1};
    Frames(1);
    auto part = DrawnSpan(kBar);
    ASSERT_TRUE(part);
    EXPECT_NEAR(part->first, 20, 0.5);
    EXPECT_NEAR(part->second, 20 + 380 * 0.33f, 0.5);
    auto cut = DrawnSpan(kOnBar);
    ASSERT_TRUE(cut);
    EXPECT_NEAR(cut->second, 20 + 380 * 0.33f, 0.5);
    auto drawnHalf = window->WidgetRectForTesting(half.id());
    ASSERT_TRUE(drawnHalf);
    EXPECT_EQ(drawnHalf->x, button->x);
    EXPECT_NEAR(drawnHalf->width, button->width / 2, 0.5);
    EXPECT_EQ(drawnHalf->height, button->height);

    const int y = static_cast<int>(button->y + button->height / 2);
    ClickAt(static_cast<int>(button->x + button->width * 0.75f), y);
    Frames();
    EXPECT_EQ(halfClicks, 0);
    ClickAt(static_cast<int>(button->x + button->width * 0.25f), y);
    Frames();
    EXPECT_EQ(halfClicks, 1);

    // Nothing of a bar scaled to nothing is drawn or clickable.
    bar.scale = {0, 1};
    half.scale = {std::numeric_limits<float>::quiet_NaN(), 1};
    Frames(1);
    EXPECT_FALSE(DrawnSpan(kBar));
    EXPECT_FALSE(DrawnSpan(kOnBar));
    EXPECT_FALSE(window->WidgetRectForTesting(half.id()));
}

TEST_F(DesktopWindowTest, TypingChangesTheFieldAndEnterEndsTheEdit) {
    Node& page = MakePage();
    field->characterLimit = 5;
    Frames(2);
    Click(NodeAt(page, "inputName"));
    PushText("Ada L");
    PushText("ovelace");
    Frames(2);
    EXPECT_EQ(field->text, "Ada L");  // the limit holds while typing
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), "Ada L");
    EXPECT_TRUE(ended.empty());
    PressKey(SDLK_RETURN);
    Frames(3);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended.back(), "Ada L");
}

TEST_F(DesktopWindowTest, ClickingElsewhereEndsTheEditBeforeTheClickIsApplied) {
    Node& page = MakePage();
    std::vector<std::string> events;
    field->onEndEdit.AddListener([&](const std::string& t) { events.push_back("end " + t); });
    button->onClick.AddListener([&] { events.push_back("click"); });
    Frames(2);
    Click(NodeAt(page, "inputName"));
    PushText("abc");
    Frames(2);
    Click(NodeAt(page, "buttonCount"));
    Frames();
    EXPECT_EQ(events, (std::vector<std::string>{"end abc", "click"}));
}

TEST_F(DesktopWindowTest, AFieldShowsTextSetByTheLogicWhenNotBeingEdited) {
    Node& page = MakePage();
    Frames(2);
    field->text = "set by logic";
    Frames(2);
    Click(NodeAt(page, "inputName"));
    PressKey(SDLK_END);
    PushText("!");
    Frames(3);
    EXPECT_EQ(field->text, "set by logic!");
}

TEST_F(DesktopWindowTest, ClickingAToggleFlipsIt) {
    Node& page = MakePage();
    Frames(2);
    Click(NodeAt(page, "toggleNews"));
    Frames();
    EXPECT_TRUE(toggle->isOn);
    EXPECT_EQ(toggled, std::vector<bool>{true});
    Click(NodeAt(page, "toggleNews"));
    Frames();
    EXPECT_FALSE(toggle->isOn);
}

TEST_F(DesktopWindowTest, PickingADropdownOptionSelectsIt) {
    auto root = ui::Panel("page");
    root->style.padding = 20;
    Node& d = root->AddChild(ui::MakeDropdown("dropdownCountry", {"Germany", "France", "Italy"}));
    auto* dropdown = d.As<Dropdown>();
    std::vector<int> picked;
    dropdown->onValueChanged.AddListener([&](int i) { picked.push_back(i); });
    engine.Instantiate(std::move(root), Layer::Page);
    Frames(2);
    auto r = window->WidgetRectForTesting(d.id());
    ASSERT_TRUE(r);
    Click(d);  // opens the list under the field
    Frames();
    // Options are 34 px tall, below the field, in a list with 6 px of padding.
    ClickAt(static_cast<int>(r->x + 40), static_cast<int>(r->y + r->height + 6 + 34 * 2 + 17));
    Frames();
    EXPECT_EQ(dropdown->value, 2);
    EXPECT_EQ(picked, std::vector<int>{2});
}

TEST_F(DesktopWindowTest, EscapeIsTheBackKeyForOneFrame) {
    MakePage();
    Frames(2);
    PressKey(SDLK_ESCAPE);
    Frames(3);
    EXPECT_EQ(probe->backFrames, 1);
}

TEST_F(DesktopWindowTest, ClosingTheWindowRequestsQuit) {
    MakePage();
    Frames();
    EXPECT_FALSE(window->QuitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    Frames();
    EXPECT_TRUE(window->QuitRequested());
}

// The top of what the last frame drew in one colour, inside the window;
// nullopt when nothing of that colour was drawn there.
std::optional<float> DrawnTop(Color color) {
    const ImU32 col = ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a));
    const ImDrawData* data = ImGui::GetDrawData();
    std::optional<float> top;
    for (int l = 0; data && l < data->CmdListsCount; ++l) {
        const ImDrawList& list = *data->CmdLists[l];
        for (const ImDrawVert& v : list.VtxBuffer)
            if (v.col == col && v.pos.y >= 0 && (!top || v.pos.y < *top)) top = v.pos.y;
    }
    return top;
}

// A pinned child of a page (the connection notice) stays at the top of the
// window when the page is scrolled down; the page's own content moves.
TEST_F(DesktopWindowTest, APinnedChildStaysAtTheTopWhileThePageScrolls) {
    constexpr Color kNotice{0.20f, 0.55f, 0.30f, 1};
    auto root = ui::Panel("page");
    Style s;
    s.background = kNotice;
    s.pinned = true;
    s.padding = 6;
    Node& notice = root->AddChild(ui::Panel("panelNotice", s));
    notice.AddChild(ui::Text("textNotice", "No connection", 14, Colors::White));
    for (int i = 0; i < 60; ++i) root->AddChild(ui::MakeButton("buttonRow", "Row " + std::to_string(i)));
    Node& page = engine.Instantiate(std::move(root), Layer::Page);
    Frames(2);
    const auto rows = page.FindAll("buttonRow");
    ASSERT_TRUE(window->WidgetRectForTesting(rows.front()->id()));
    ASSERT_TRUE(DrawnTop(kNotice));
    EXPECT_LE(*DrawnTop(kNotice), 1.0f);

    MoveTo(200, 400);
    for (int i = 0; i < 5; ++i) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.wheel.y = -5;  // down
        SDL_PushEvent(&e);
        Frames(2);
    }
    EXPECT_FALSE(window->WidgetRectForTesting(rows.front()->id())) << "the page did not scroll";
    const auto top = DrawnTop(kNotice);
    ASSERT_TRUE(top) << "the notice scrolled away with the page";
    EXPECT_LE(*top, 1.0f);
}

TEST_F(DesktopWindowTest, AScrollViewFollowsItsValueBothWays) {
    auto root = ui::Panel("page");
    root->style.fill = true;
    Node& list = root->AddChild(ui::MakeScrollbar("scrollOffers"));
    auto* bar = list.As<Scrollbar>();
    std::vector<float> reported;
    bar->onValueChanged.AddListener([&](float v) { reported.push_back(v); });
    for (int i = 0; i < 40; ++i) list.AddChild(ui::MakeButton("buttonOffer", "Offer " + std::to_string(i)));
    Node& page = engine.Instantiate(std::move(root), Layer::Page);
    Frames(2);
    const auto all = page.FindAll("buttonOffer");
    ASSERT_EQ(all.size(), 40u);
    EXPECT_TRUE(window->WidgetRectForTesting(all.front()->id()));
    EXPECT_FALSE(window->WidgetRectForTesting(all.back()->id()));  // below the fold

    // Set by the logic: the view goes to the bottom, and nothing is reported back.
    bar->value = 0;
    Frames(5);
    EXPECT_TRUE(window->WidgetRectForTesting(all.back()->id()));
    EXPECT_FALSE(window->WidgetRectForTesting(all.front()->id()));
    EXPECT_TRUE(reported.empty());

    // Scrolled by the user: the value follows, through the event.
    MoveTo(200, 400);
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.wheel.y = 3;  // up
    SDL_PushEvent(&e);
    Frames(3);
    ASSERT_FALSE(reported.empty());
    EXPECT_GT(bar->value, 0.0f);
    EXPECT_LT(bar->value, 1.0f);
    EXPECT_EQ(bar->value, reported.back());
}

// A long list is measured whole (the scrolled extent needs every height) but
// only what is on screen is placed; scrolled to the end, the last cards are
// placed and drawn in order where they belong.
TEST_F(DesktopWindowTest, OnlyTheCardsOnScreenArePlacedAndTheyAreDrawnWhereTheyBelong) {
    auto root = ui::Panel("page");
    root->style.fill = true;
    Node& list = root->AddChild(ui::MakeScrollbar("scrollOffers"));
    auto* bar = list.As<Scrollbar>();
    for (int i = 0; i < 300; ++i) {
        Node& card = list.AddChild(ui::Card("objectOffers"));
        Node& row = card.AddChild(ui::Row("row", 10));
        row.AddChild(ui::MakePicture("imageIcon", 40, 40));
        row.AddChild(ui::Text("textName", "Offer " + std::to_string(i)));
        card.AddChild(ui::MakeButton("buttonStartOffer", "Start"));
    }
    Node& page = engine.Instantiate(std::move(root), Layer::Page);
    Frames(2);
    const auto buttons = page.FindAll("buttonStartOffer");
    const auto counted = window->LayoutCountForTesting();
    EXPECT_GT(counted.measured, 300u * 6);
    EXPECT_LT(counted.placed, counted.measured / 4);
    EXPECT_TRUE(window->WidgetRectForTesting(buttons.front()->id()));
    EXPECT_FALSE(window->WidgetRectForTesting(buttons.back()->id()));

    bar->value = 0;
    Frames(5);
    EXPECT_LT(window->LayoutCountForTesting().placed, counted.measured / 4);
    EXPECT_FALSE(window->WidgetRectForTesting(buttons.front()->id()));
    auto last = window->WidgetRectForTesting(buttons[299]->id());
    auto before = window->WidgetRectForTesting(buttons[298]->id());
    ASSERT_TRUE(last);
    ASSERT_TRUE(before);
    int width = 0, height = 0;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &width, &height);
    EXPECT_GT(last->y, before->y + before->height);
    EXPECT_LE(last->y + last->height, static_cast<float>(height));
    EXPECT_GT(last->y, static_cast<float>(height) / 2) << "the end of the list is at the bottom of the view";
    EXPECT_EQ(last->x, before->x);
}

TEST_F(DesktopWindowTest, AScreenshotIsTheWindowAsAPng) {
    EXPECT_FALSE(window->Screenshot((dir / "early.png").string()));  // nothing drawn yet
    MakePage();
    Frames(2);
    const fs::path png = dir / "shot.png";
    ASSERT_TRUE(window->Screenshot(png.string()));
    std::ifstream in(png, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_TRUE(in);
    EXPECT_EQ(header[1], 'P');
    EXPECT_EQ(header[2], 'N');
    const auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(be32(16), 420);  // IHDR width
    EXPECT_EQ(be32(20), 860);  // and height

    auto bad = window->Screenshot((dir / "no" / "such" / "dir.png").string());
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().message.find("dir.png"), std::string::npos);
}

TEST_F(DesktopWindowTest, AVirtualClockAdvancesOneSixtiethAFrame) {
    fake.clock.Set(1000);
    Frames(120);
    EXPECT_EQ(fake.clock.UnixNow(), 1002.0);
    EXPECT_FLOAT_EQ(engine.deltaTime(), 1.0f / 60);
}

// Every widget kind on one page, a bottom menu and a popup: it draws, and
// the picture's texture lives as long as its image. With QM_SCREENSHOT_DIR
// set the screenshots are kept there for a look.
TEST_F(DesktopWindowTest, AGalleryOfEveryWidgetDrawsAndPicturesReleaseTheirTextures) {
    auto image = std::make_shared<Image>();
    image->width = image->height = 32;
    image->rgba.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            std::uint8_t* p = &image->rgba[static_cast<std::size_t>(y * 32 + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 8);
            p[1] = static_cast<std::uint8_t>(y * 8);
            p[2] = 200;
            p[3] = 255;
        }

    auto root = ui::Panel("page");
    root->style.fill = true;
    root->style.background = Colors::Background;
    ui::AddOpacityGroup(*root);
    Style body;
    body.padding = 20;
    body.spacing = 14;
    Node& b = root->AddChild(ui::Panel("body", body));
    b.AddChild(ui::Title("textTitle", "Good evening, Ada"));
    Node& balance = b.AddChild(ui::Card("cardBalance"));
    Node& row = balance.AddChild(ui::Row("row", 12));
    Node& pic = row.AddChild(ui::MakePicture("imageAvatar", 56, 56, Colors::White, true));
    pic.As<Picture>()->image = image;
    Node& texts = row.AddChild(ui::Panel("texts"));
    texts.AddChild(ui::Text("textCoins", "12,480 coins", 24, Colors::Accent, Align::Start, true));
    texts.AddChild(ui::Text("textHint", "Earn more by completing offers and surveys below.", 14, Colors::Grey));
    Node& buttons = b.AddChild(ui::Row("buttons", 10));
    buttons.AddChild(ui::MakeButton("buttonEarn", "Earn"));
    buttons.AddChild(ui::MakeButton("buttonLocked", "Locked")).As<Button>()->usable = false;
    buttons.AddChild(ui::LinkButton("buttonLink", "Details"));
    b.AddChild(ui::Input("inputEmail", "E-mail address"));
    b.AddChild(ui::Input("inputPassword", "Password", true)).As<InputField>()->text = "secret";
    b.AddChild(ui::MakeDropdown("dropdownCountry", {"Germany", "France", "Italy"}));
    b.AddChild(ui::MakeToggle("toggleNews", "Send me news about offers", true));
    Node& barBackground = b.AddChild(ui::Panel("panelBarBackground"));
    barBackground.style.background = Color{0.88f, 0.88f, 0.91f, 1};
    barBackground.style.rounding = 4;
    Node& barCompletion = barBackground.AddChild(ui::Panel("panelBarCompletion"));
    barCompletion.style.height = 8;
    barCompletion.style.background = Colors::Accent;
    barCompletion.style.rounding = 4;
    barCompletion.scale = {0.66f, 1};
    Node& list = b.AddChild(ui::MakeScrollbar("scrollOffers"));
    list.style.spacing = 10;
    for (int i = 0; i < 8; ++i) {
        Node& card = list.AddChild(ui::Card("objectOffers"));
        Node& r = card.AddChild(ui::Row("row", 12));
        r.AddChild(ui::MakePicture("imageIcon", 44, 44, Color{0.2f + 0.1f * static_cast<float>(i), 0.5f, 0.9f, 1}));
        Node& t = r.AddChild(ui::Panel("texts"));
        t.style.spacing = 2;
        t.AddChild(ui::Text("textName", "Offer number " + std::to_string(i + 1), 16, Colors::Text, Align::Start, true));
        t.AddChild(ui::Text("textReward", "+" + std::to_string(250 * (i + 1)) + " coins", 14, Colors::Accent));
    }
    engine.Instantiate(std::move(root), Layer::Page);

    engine.Instantiate(MainMenu::Template(), Layer::Menu);
    Frames(3);
    EXPECT_EQ(window->TextureCountForTesting(), 1u);
    const char* keep = std::getenv("QM_SCREENSHOT_DIR");
    const fs::path out = keep ? fs::path(keep) : dir;
    ASSERT_TRUE(window->Screenshot((out / "gallery.png").string()));

    auto popup = ui::Panel("popup");
    ui::AddOpacityGroup(*popup);
    Node& card = popup->AddChild(ui::Card("card"));
    card.style.spacing = 12;
    card.AddChild(ui::Title("textTitle", "Offer started"));
    card.AddChild(ui::Text("textMessage", "Complete the offer within 24 hours to receive your coins.", 16,
                           Colors::DarkGrey, Align::Center));
    card.AddChild(ui::MakeButton("buttonClose", "Got it"));
    engine.Instantiate(std::move(popup), Layer::Popup);
    Frames(3);
    ASSERT_TRUE(window->Screenshot((out / "gallery_popup.png").string()));

    // The image is dropped; its texture goes at the next release of unused assets.
    pic.As<Picture>()->image.reset();
    image.reset();
    Frames();
    EXPECT_EQ(window->TextureCountForTesting(), 1u);
    engine.ReleaseUnusedAssets();
    Frames();
    EXPECT_EQ(window->TextureCountForTesting(), 0u);
}

TEST_F(DesktopWindowTest, ASecondWindowIsRefused) {
    FakePlatform other;
    Engine otherEngine{other.platform};
    auto second = DesktopWindow::Open(otherEngine, WindowOptions{});
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().message.find("already open"), std::string::npos);
    MakePage();
    Frames();  // the first one goes on
    EXPECT_TRUE(window->WidgetRectForTesting(NodeAt(engine.Roots(Layer::Page).at(0), "buttonCount").id()));
}

TEST(FontSet, AMissingFontIsAWarningAndTheBuiltInFontStandsIn) {
    ImGui::CreateContext();
    MemoryLog log;
    FontSet fonts;
    fonts.Load(*ImGui::GetIO().Fonts, log, "no/such/fonts/");
    EXPECT_TRUE(fonts.fallback());
    EXPECT_TRUE(log.Contains("no/such/fonts/DejaVuSans.ttf"));
    EXPECT_NE(fonts.Pick(24, true), nullptr);
    EXPECT_EQ(fonts.Pick(24, true), fonts.Body());
    ImGui::DestroyContext();
}

TEST(FontSet, ALabelGetsTheNearestLoadedSizeInItsWeight) {
    ImGui::CreateContext();
    MemoryLog log;
    FontSet fonts;
    fonts.Load(*ImGui::GetIO().Fonts, log);
    ASSERT_FALSE(fonts.fallback()) << "DejaVu Sans (fonts-dejavu-core) is not installed";
    ASSERT_TRUE(ImGui::GetIO().Fonts->Build());
    struct Case {
        float asked;
        bool bold;
        float got;
    };
    for (const Case& c : {Case{16, false, 16}, Case{24, true, 24}, Case{15.2f, false, 16}, Case{22.5f, true, 24},
                          Case{8, false, 14}, Case{35, true, 32}, Case{60, true, 40}}) {
        ImFont* f = fonts.Pick(c.asked, c.bold);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->FontSize, c.got) << c.asked;
        EXPECT_EQ(fonts.Pick(c.asked, !c.bold)->FontSize, c.got) << c.asked;
        EXPECT_NE(f, fonts.Pick(c.asked, !c.bold)) << "regular and bold are different faces";
    }
    ImGui::DestroyContext();
}

TEST(DesktopWindowOpen, WithoutADisplayOpenFailsWithAMessage) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    FakePlatform fake;
    Engine engine{fake.platform};
    auto opened = DesktopWindow::Open(engine, WindowOptions{});
    ::unsetenv("SDL_VIDEODRIVER");
    if (display) ::setenv("DISPLAY", saved.c_str(), 1);
    ASSERT_FALSE(opened);
    EXPECT_FALSE(opened.error().message.empty());
}

// A click on a button while a field is being edited acts at once, wherever
// the button is drawn and however the press and release fall into frames.
struct FirstClickCase {
    const char* name;
    bool buttonBeforeField;
    bool pressAndReleaseInOneFrame;
};
void PrintTo(const FirstClickCase& c, std::ostream* os) {
    *os << c.name;
}

class DesktopWindowFirstClickTest : public DesktopWindowTest, public ::testing::WithParamInterface<FirstClickCase> {};

TEST_P(DesktopWindowFirstClickTest, TheFirstClickOnAButtonActsWhileAFieldIsBeingEdited) {
    const FirstClickCase& c = GetParam();
    auto root = ui::Panel("page");
    root->style.fill = true;
    root->style.padding = 20;
    root->style.spacing = 12;
    std::vector<std::string> events;
    auto addButton = [&] {
        Node& b = root->AddChild(ui::MakeButton("buttonGo", "Go"));
        b.As<Button>()->onClick.AddListener([&] { events.push_back("click"); });
    };
    if (c.buttonBeforeField) addButton();
    root->AddChild(ui::Input("inputName", "Name")).As<InputField>()->onEndEdit.AddListener([&](const std::string& t) {
        events.push_back("end " + t);
    });
    if (!c.buttonBeforeField) addButton();
    Node& page = engine.Instantiate(std::move(root), Layer::Page);
    Frames(2);
    Click(*page.Find("inputName"));
    PushText("abc");
    Frames(2);
    auto r = window->WidgetRectForTesting(page.Find("buttonGo")->id());
    ASSERT_TRUE(r);
    const int x = static_cast<int>(r->x + r->width / 2), y = static_cast<int>(r->y + r->height / 2);
    MoveTo(x, y);
    PushButton(SDL_MOUSEBUTTONDOWN, x, y);
    if (!c.pressAndReleaseInOneFrame) Frames();
    PushButton(SDL_MOUSEBUTTONUP, x, y);
    Frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"end abc", "click"}));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DesktopWindowFirstClickTest,
    ::testing::Values(FirstClickCase{"button after the field, press and release in two frames", false, false},
                      FirstClickCase{"button after the field, a quick click", false, true},
                      FirstClickCase{"button before the field, press and release in two frames", true, false},
                      FirstClickCase{"button before the field, a quick click", true, true}));

// Two forms on a page, each with a field, a plain button and its primary
// button, and a popup form over them.
class DesktopWindowFormTest : public DesktopWindowTest {
protected:
    Node& AddForm(Node& parent, const std::string& name) {
        Node& form = parent.AddChild(ui::Card(name));
        form.AddChild(ui::Input("inputValue", "Value"));
        form.AddChild(ui::MakeButton("buttonOther", "Other")).As<Button>()->onClick.AddListener([this, name] {
            pressed.push_back(name + " other");
        });
        Node& submit = form.AddChild(ui::MakeButton("buttonSubmit", "Submit"));
        submit.As<Button>()->primary = true;
        submit.As<Button>()->onClick.AddListener([this, name] { pressed.push_back(name + " submit"); });
        return form;
    }
    Node& MakeForms() {
        auto root = ui::Panel("page");
        root->style.fill = true;
        root->style.padding = 20;
        root->style.spacing = 12;
        AddForm(*root, "first");
        AddForm(*root, "second");
        return engine.Instantiate(std::move(root), Layer::Page);
    }
    void TypeInto(Node& field, const char* text) {
        Click(field);
        PushText(text);
        Frames(2);
    }
    std::vector<std::string> pressed;
};

TEST_F(DesktopWindowFormTest, EnterInAFieldEndsTheEditThenPressesItsFormsPrimaryButton) {
    Node& page = MakeForms();
    Node& second = *page.FindAll("second").front();
    auto* value = second.Find("inputValue")->As<InputField>();
    value->onEndEdit.AddListener([this](const std::string& t) { pressed.push_back("end " + t); });
    Frames(2);
    TypeInto(*second.Find("inputValue"), "42");
    PressKey(SDLK_RETURN);
    Frames(3);
    EXPECT_EQ(pressed, (std::vector<std::string>{"end 42", "second submit"}));

    // A primary button that cannot be pressed now is not pressed, and no other
    // button stands in for it.
    pressed.clear();
    second.Find("buttonSubmit")->As<Button>()->usable = false;
    TypeInto(*second.Find("inputValue"), "7");
    PressKey(SDLK_KP_ENTER);
    Frames(3);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].rfind("end ", 0), 0u);
}

TEST_F(DesktopWindowFormTest, EnterInAPopupsFieldPressesThePopupsPrimaryButtonOnly) {
    MakeForms();
    auto popup = ui::Panel("popup");
    AddForm(*popup, "popup");
    Node& p = engine.Instantiate(std::move(popup), Layer::Popup);
    Frames(2);
    TypeInto(*p.Find("inputValue"), "x");
    PressKey(SDLK_RETURN);
    Frames(3);
    EXPECT_EQ(pressed, (std::vector<std::string>{"popup submit"}));
}

TEST_F(DesktopWindowFormTest, TabAndShiftTabMoveTheFocusThroughTheTopmostLayersControls) {
    Node& page = MakeForms();
    Frames(2);
    const auto fields = page.FindAll("inputValue");

    // From nothing, Tab goes to the first control: a field, which takes typing.
    PressKey(SDLK_TAB);
    Frames(2);
    PushText("ab");
    Frames(2);
    EXPECT_EQ(fields[0]->As<InputField>()->text, "ab");

    // Tab leaves the field (its edit ends) for the next control; Enter presses it.
    PressKey(SDLK_TAB);
    Frames(2);
    PressKey(SDLK_RETURN);
    Frames(3);
    EXPECT_EQ(pressed, (std::vector<std::string>{"first other"}));

    // Shift+Tab from the first control wraps to the last; Space presses it.
    pressed.clear();
    PressKey(SDLK_TAB, KMOD_LSHIFT);
    Frames();
    PressKey(SDLK_TAB, KMOD_LSHIFT);
    Frames(2);
    PressKey(SDLK_SPACE);
    Frames(3);
    EXPECT_EQ(pressed, (std::vector<std::string>{"second submit"}));

    // With a popup open, Tab reaches only the popup's controls.
    auto popup = ui::Panel("popup");
    AddForm(*popup, "popup");
    engine.Instantiate(std::move(popup), Layer::Popup);
    Frames(2);
    pressed.clear();
    for (int i = 0; i < 5; ++i) {  // field, other, submit, field, other
        PressKey(SDLK_TAB);
        Frames();
    }
    Frames();
    PressKey(SDLK_RETURN);
    Frames(3);
    EXPECT_EQ(pressed, (std::vector<std::string>{"popup other"}));
}

// WCAG 2.1 relative luminance and contrast ratio.
double Luminance(Color c) {
    auto channel = [](float v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double Contrast(Color a, Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(DesktopWindowTest, HoveredAndFocusedControlsWearARingThatStandsOutFromTheirBackground) {
    for (Color background : {Colors::Background, Colors::White})
        EXPECT_GE(Contrast(Palette::Light().focusRing, background), 3.0);

    Node& page = MakePage();
    Frames(2);
    const auto r = window->WidgetRectForTesting(page.Find("buttonCount")->id());
    ASSERT_TRUE(r);
    MoveTo(static_cast<int>(r->x + r->width / 2), static_cast<int>(r->y + r->height + 200));
    EXPECT_FALSE(DrawnSpan(Palette::Light().focusRing)) << "a resting control has no ring";

    MoveTo(static_cast<int>(r->x + r->width / 2), static_cast<int>(r->y + r->height / 2));
    auto hover = DrawnSpan(Palette::Light().focusRing);
    ASSERT_TRUE(hover);
    EXPECT_NEAR(hover->first, r->x - 1, 2);
    EXPECT_NEAR(hover->second, r->x + r->width + 1, 2);

    // Keyboard focus: the ring stands further off, and goes with a click.
    MoveTo(static_cast<int>(r->x + r->width / 2), static_cast<int>(r->y + r->height + 200));
    PressKey(SDLK_TAB);
    Frames(2);
    auto focus = DrawnSpan(Palette::Light().focusRing);
    ASSERT_TRUE(focus);
    EXPECT_NEAR(focus->first, r->x - 3, 2);
    EXPECT_NEAR(focus->second, r->x + r->width + 3, 2);
    ClickAt(static_cast<int>(r->x + r->width / 2), static_cast<int>(r->y + r->height + 200));
    Frames();
    EXPECT_FALSE(DrawnSpan(Palette::Light().focusRing));
}

// Thirty 256x256 icons arriving in one frame are uploaded over a few frames,
// a frame's worth of pixels at a time, and then all of them are drawn.
TEST_F(DesktopWindowTest, PicturesArrivingTogetherAreUploadedOverAFewFrames) {
    auto root = ui::Panel("page");
    std::vector<Picture*> icons;
    for (int r = 0; r < 5; ++r) {
        Node& row = root->AddChild(ui::Row("row", 4));
        for (int c = 0; c < 6; ++c) icons.push_back(row.AddChild(ui::MakePicture("imageIcon", 40, 40)).As<Picture>());
    }
    engine.Instantiate(std::move(root), Layer::Page);
    Frames(2);
    ASSERT_EQ(window->TextureCountForTesting(), 0u);
    for (Picture* icon : icons) {
        auto image = std::make_shared<Image>();
        image->width = image->height = 256;
        image->rgba.assign(256u * 256u * 4u, 0x80);
        icon->image = std::move(image);
    }
    Frames();
    const std::size_t perFrame = TextureCache::kUploadBytesPerFrame / (256u * 256u * 4u);
    EXPECT_EQ(window->TextureCountForTesting(), perFrame);
    Frames();
    EXPECT_EQ(window->TextureCountForTesting(), std::min<std::size_t>(2 * perFrame, icons.size()));
    Frames(2);
    EXPECT_EQ(window->TextureCountForTesting(), icons.size());
}

}  // namespace
