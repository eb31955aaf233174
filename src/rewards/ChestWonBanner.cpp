/*
 * Builds the popup that announces a won chest and fills in the chest's name and icon. Template
 * hands the chest type to the component, and Awake passes it on to Define once the controller and
 * widgets are in place. Define finds the type in a constant table, which supplies the name and
 * points to the controller field holding the icon.
 */
#include "rewards/ChestWonBanner.h"

#include <array>
#include <memory>
#include <string_view>

#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/PopupFrame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

struct Kind {
    std::string_view type;
    const char* displayName;
    // Only says which field to read; the icon itself is taken from the controller when Define
    // runs, so it must have been set there by then.
    std::shared_ptr<const Image> Controller::*icon;
};

constexpr std::array kKinds{
    Kind{"WoodChest", "Wood Chest", &Controller::iconWoodChest},
    Kind{"IronChest", "Iron Chest", &Controller::iconIronChest},
    Kind{"BronzeChest", "Bronze Chest", &Controller::iconBronzeChest},
    Kind{"SilverChest", "Silver Chest", &Controller::iconSilverChest},
    Kind{"GoldChest", "Gold Chest", &Controller::iconGoldChest},
};

}  // namespace

std::unique_ptr<Node> ChestWonBanner::Template(const std::string& chestType) {
    auto root = PopupFrame::Make("ChestWonBanner");
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Title("textHeading", "You won a chest!"));
    Node& icon = card.AddChild(ui::MakePicture("iconChest", 96, 96, Colors::White));
    icon.style.align = Align::Center;
    card.AddChild(ui::Text("textChestTitle", "", 20, Colors::Primary, Align::Center, true));
    card.AddChild(ui::Text("textChestHint", "Open it from the chests tab of the Earn page.", 16, Colors::DarkGrey,
                           Align::Center));
    Node& close = card.AddChild(ui::MakeButton("buttonClose", "Awesome!"));
    auto& banner = root->AddComponent<BannerController>();
    close.As<Button>()->onClick.AddListener([&banner] { banner.FadeOut(); });
    root->AddComponent<ChestWonBanner>(chestType);
    return root;
}

void ChestWonBanner::Awake() {
    // These three lookups have to precede Define, which gives up without a controller and skips a
    // widget that is null.
    controller = Controller::Find(engine());
    textChestTitle = ui::Bind<Label>(node(), "textChestTitle");
    iconChest = ui::Bind<Picture>(node(), "iconChest");
    // The controller announces a chest by creating this popup with its type:
    // it is defined at once, a frame before Start() would run.
    if (!chestType_.empty()) Define(chestType_);
}

void ChestWonBanner::Define(const std::string& type) {
    if (!controller) return;
    // A type that matches no row changes nothing: in a new popup the name stays empty and the
    // picture unset.
    for (const Kind& k : kKinds) {
        if (k.type != type) continue;
        if (textChestTitle) textChestTitle->text = k.displayName;
        // Shares the controller's image instead of copying its pixels, and the popup's own
        // reference keeps it alive.
        if (iconChest) iconChest->image = controller->*(k.icon);
        return;
    }
}
