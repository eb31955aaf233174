#include "core/MainMenu.h"

#include <array>

#include "core/NavButton.h"
#include "platform/engine/Node.h"
#include "platform/ui/Builder.h"

namespace MainMenu {

std::unique_ptr<Node> Template() {
    struct Entry {
        const char* label;
        const char* page;
        Icon icon;
    };
    // Index order is fixed: 0 home, 1 coins, 2 store, 3 transactions, 4 profile.
    constexpr std::array kEntries{
        Entry{"Home", "home", Icon::Home}, Entry{"Earn", "coins", Icon::Earn}, Entry{"Store", "withdraw", Icon::Store},
        Entry{"History", "transactions", Icon::History}, Entry{"Profile", "profile", Icon::Profile}};
    // The bar is the root's first child: the banner-ad component moves it.
    auto menu = ui::Panel("menuCanvas", Style{.bottom = true});
    Style s;
    s.row = true;
    s.padding = 6;
    s.spacing = 4;
    s.background = Colors::Surface;
    Node& bar = menu->AddChild(ui::Panel("menuBar", s));
    bar.position.y = -10;  // no banner under it
    for (const Entry& e : kEntries) {
        Node& b = bar.AddChild(ui::NavItem("mainMenuButtons", e.label, e.icon, Colors::Muted));
        b.AddComponent<NavButton>(e.page);
    }
    return menu;
}

}  // namespace MainMenu
