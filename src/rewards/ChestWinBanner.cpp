/*
 * Builds the popup for a won prize and fills it when Define is called. Awake binds the title and
 * picture by the names Template gave them and fetches the loader. Define has to come after that,
 * because with the pointers still null it would skip both title and picture without a word.
 */
#include "rewards/ChestWinBanner.h"

#include "core/BannerController.h"
#include "core/PopupFrame.h"
#include "platform/engine/Node.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

constexpr Color kPicturePlaceholder = Rgb8(236, 228, 240);

}  // namespace

std::unique_ptr<Node> ChestWinBanner::Template() {
    auto root = PopupFrame::Make("ChestWinBanner");
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Text("textHeading", "Congratulations!", 16, Colors::DarkGrey, Align::Center));
    Node& icon = card.AddChild(ui::MakePicture("imageIcon", 120, 120, kPicturePlaceholder));
    icon.style.align = Align::Center;
    icon.style.rounding = 14;
    card.AddChild(ui::Title("textTitle", ""));
    Node& close = card.AddChild(ui::MakeButton("buttonClose", "Collect"));
    auto& banner = root->AddComponent<BannerController>();
    close.As<Button>()->onClick.AddListener([&banner] { banner.FadeOut(); });
    root->AddComponent<PictureLoader>();
    root->AddComponent<ChestWinBanner>();
    return root;
}

void ChestWinBanner::Awake() {
    textTitle = ui::Bind<Label>(node(), "textTitle");
    imageIcon = ui::Bind<Picture>(node(), "imageIcon");
    loader_ = node().GetComponent<PictureLoader>();
}

void ChestWinBanner::Define(const std::string& title, const std::string& url) {
    if (textTitle) textTitle->text = title;
    if (!url.empty()) DownloadImage(url);
}

void ChestWinBanner::DownloadImage(const std::string& url) {
    // The popup has a single picture, so slot 0 serves every load, and the loader is given the
    // widget itself instead of a callback.
    if (loader_ && imageIcon) loader_->Load(0, url, *imageIcon);
}
