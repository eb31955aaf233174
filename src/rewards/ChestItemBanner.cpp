#include "rewards/ChestItemBanner.h"

#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

// What a row shows until its picture arrives, and when it never does.
constexpr Color kPicturePlaceholder = Rgb8(236, 228, 240);

}  // namespace

std::unique_ptr<Node> ChestItemBanner::Template() {
    auto row = ui::Card("items");
    row->style.row = true;
    row->style.spacing = 12;
    row->visible = false;
    Node& icon = row->AddChild(ui::MakePicture("imageIcon", 56, 56, kPicturePlaceholder));
    icon.style.width = 56;
    icon.style.rounding = 10;
    row->AddChild(ui::Text("textTitle", "", 16, Colors::Text, Align::Start, true));
    row->AddComponent<ChestItemBanner>();
    return row;
}

void ChestItemBanner::Awake() {
    imageIcon = ui::Bind<Picture>(node(), "imageIcon");
    textTitle = ui::Bind<Label>(node(), "textTitle");
}

void ChestItemBanner::Define(const Datum& _data) {
    // A row shown again for another prize must not keep the last one's
    // picture; the same prize shown again keeps it while it reloads.
    if (imageIcon && _data.imageUrl != data.imageUrl) imageIcon->image = nullptr;
    data = _data;
    if (textTitle) textTitle->text = data.title;
}

void ChestItemBanner::SetImage(std::shared_ptr<const Image> image) {
    if (imageIcon) imageIcon->image = std::move(image);
}
