/*
 * Builds the five chest rows from one table and fills their quantity texts from the counts held by
 * the Controller. Build lays out the nodes and adds the component; Awake then finds those nodes by
 * the names in the same table and wires the clicks. Start writes the first quantities, and Update
 * writes them again after a gap in the frames. A click on a row leaves the chest type in the
 * Controller before the page is switched, which is how the choice travels.
 */
#include "rewards/ChestsCanvas.h"

#include <array>

#include "core/Controller.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"
#include "rewards/ChestIcons.h"
#include "rewards/ChestKinds.h"

namespace {

// Ties a chest type, used to look up its kind and icon, to two node names and to the field for its
// label. The pointer to member lets one loop fill five separate public fields.
struct Row {
    std::string_view type;
    const char* button;
    const char* quantity;
    Label* ChestsCanvas::*label;
};

// The Silver label's name has no "s": it is the name scripts know.
constexpr std::array kRows{
    Row{"WoodChest", "buttonViewChestWood", "textWoodChests", &ChestsCanvas::textWoodChests},
    Row{"IronChest", "buttonViewChestIron", "textIronChests", &ChestsCanvas::textIronChests},
    Row{"BronzeChest", "buttonViewChestBronze", "textBronzeChests", &ChestsCanvas::textBronzeChests},
    Row{"SilverChest", "buttonViewChestSilver", "textSilverChest", &ChestsCanvas::textSilverChest},
    Row{"GoldChest", "buttonViewChestGold", "textGoldChests", &ChestsCanvas::textGoldChests},
};

}  // namespace

void ChestsCanvas::Build(Node& formChests) {
    formChests.AddChild(ui::Text("textChestsTitle", "Your chests", 18, Colors::Text, Align::Start, true));
    formChests.AddChild(ui::Text(
        "textChestsInfo", "Completed offers drop random chests. Open one to see what it holds.", 16, Colors::DarkGrey));
    for (const Row& r : kRows) {
        // The result is used unchecked here and in Refresh, so each type in kRows needs a kind
        // that FindChestKind knows.
        const ChestKind* kind = FindChestKind(r.type);
        // The whole row is the button; its first child, the kind's name, is its label.
        auto row = std::make_unique<Node>(r.button);
        row->SetWidget<Button>().tint = ChestsCanvas::kRowColor;
        row->style.rounding = 12;
        row->style.padding = 12;
        row->style.spacing = 4;
        row->AddChild(ui::Text("textChestName", std::string(kind->displayName), 16, ChestsCanvas::kRowTitleColor,
                               Align::Start, true));
        Node& line = row->AddChild(ui::Row("rowChest", 10));
        Node& icon = line.AddChild(ui::MakePicture("imageChest", 40, 40, Colors::White));
        icon.As<Picture>()->image = MakeChestIcon(r.type);
        icon.style.width = 40;
        // The text starts empty and grey; Refresh writes the real quantity once Awake has bound
        // the label.
        line.AddChild(
            ui::Text(r.quantity, "", ChestsCanvas::kQuantityFontSize, ChestsCanvas::kNoneColor, Align::Start, true));
        formChests.AddChild(std::move(row));
    }
    // Added after the rows, so the names that Awake looks up already exist in the form.
    formChests.AddComponent<ChestsCanvas>();
}

void ChestsCanvas::Awake() {
    controller_ = Controller::Find(engine());
    Node& form = node();
    for (const Row& r : kRows) {
        // Writes to the field the row points at: the "WoodChest" row sets textWoodChests.
        this->*(r.label) = ui::Bind<Label>(form, r.quantity);
        const std::string type(r.type);
        // The handler keeps its own copy of the type, so it does not depend on the loop's local
        // string.
        ui::OnClick(form, r.button, [this, type] {
            ViewChest(type);
            if (controller_) controller_->SwitchPage("chestInfo");
        });
    }
}

void ChestsCanvas::Start() {
    // Starting from the current frame keeps the first Update from seeing a gap and refreshing a
    // second time.
    lastFrame_ = engine().frameCount();
    Refresh();
}

void ChestsCanvas::Update() {
    // Update runs only while the form is shown, so a gap in the frames means
    // it was hidden in between.
    const std::uint64_t frame = engine().frameCount();
    // After frame 10, frame 11 passes without a refresh, while frame 15 is more than one ahead and
    // triggers one.
    if (frame > lastFrame_ + 1) Refresh();
    lastFrame_ = frame;
}

void ChestsCanvas::Refresh() {
    if (!controller_) return;
    for (const Row& r : kRows) {
        const ChestKind* kind = FindChestKind(r.type);
        FormQuantityText(this->*(r.label), kind->word, controller_->*(kind->count));
    }
}

// With sufix "Wood", an amount of 1 gives "You have 1 Wood Chest", 3 gives "You have 3 Wood
// Chests", and 0 gives "You don't have any Wood Chests" in grey.
void ChestsCanvas::FormQuantityText(Label* objectText, std::string_view sufix, std::int32_t amount) {
    if (!objectText) return;
    if (amount != 0) {
        objectText->text =
            "You have " + std::to_string(amount) + " " + std::string(sufix) + (amount == 1 ? " Chest" : " Chests");
        objectText->color = kOwnedColor;
    } else {
        objectText->text = "You don't have any " + std::string(sufix) + " Chests";
        objectText->color = kNoneColor;
    }
}

void ChestsCanvas::ViewChest(const std::string& type) {
    if (controller_) controller_->cChestType = type;
}
