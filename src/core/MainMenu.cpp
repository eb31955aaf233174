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
    };
    // Index order is fixed: 0 home, 1 coins, 2 store, 3 transactions, 4 profile.
    constexpr std::array kEntries{Entry{"Home", "home"}, Entry{"Earn", "coins"}, Entry{"Store", "withdraw"},
                                  Entry{"History", "transactions"}, Entry{"Profile", "profile"}};
    // The bar is the root's first child: the banner-ad component moves it.
    auto menu = ui::Panel("menuCanvas", Style{.bottom = true});
    Style s;
    s.row = true;
    s.padding = 8;
    s.spacing = 6;
    s.background = Colors::White;
    Node& bar = menu->AddChild(ui::Panel("menuBar", s));
    bar.position.y = -10;  // no banner under it
    for (const Entry& e : kEntries) {
        Node& b = bar.AddChild(ui::MakeButton("mainMenuButtons", e.label, {0.62f, 0.62f, 0.66f, 1}));
        b.AddComponent<NavButton>(e.page);
    }
    return menu;
}

}  // namespace MainMenu
