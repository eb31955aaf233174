/*
 * Builds the video layer's node tree and plays it by adding up frame times. Template names the
 * nodes and attaches the component, Awake finds them again by those names, and Update moves the
 * bar, disc and countdown until the length is reached. It then reports the end once and waits: its
 * owner must call Finish to reveal the close button, whose press goes back to the owner, since the
 * layer does not remove itself.
 */
#include "platform/ads/HouseVideoLayer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

constexpr Color kBackdrop = Rgb8(24, 20, 38);
constexpr Color kOnBackdrop = Colors::White;
constexpr Color kBarTrack = Rgb8(70, 64, 92);
constexpr Color kBarFill = Colors::Accent;
// The animation: a disc that swells and shrinks once a second and changes
// to the next of these tints every second.
constexpr float kMinDisc = 64;
constexpr float kMaxDisc = 112;
constexpr Color kTints[] = {Colors::Accent, Rgb8(255, 184, 0), Rgb8(0, 190, 160), Rgb8(90, 140, 255)};

}  // namespace

std::unique_ptr<Node> HouseVideoLayer::Template(int seconds, std::function<void()> ended,
                                                std::function<void()> closed) {
    auto root = ui::Panel("houseVideoAd");
    root->drawOrder = kDrawOrder;
    root->style.fill = true;
    root->style.background = kBackdrop;
    root->style.padding = 24;
    root->style.spacing = 16;
    root->AddChild(ui::Text("textAdTitle", "Quillmark house ad", 24, kOnBackdrop, Align::Center, true));
    root->AddChild(ui::Text("textAdMessage", "Watch to the end to earn your reward.", 16, kOnBackdrop, Align::Center));

    Node& lane = root->AddChild(ui::Panel("panelAdAnimation"));
    // The lane is as high as the largest disc, leaving room for it to swell from 64 to 112.
    lane.style.height = kMaxDisc;
    lane.AddChild(ui::MakePicture("imageAdAnimation", kMinDisc, kMinDisc, kTints[0], true)).style.align =
        Align::Center;

    Style bar;
    bar.height = 8;
    bar.rounding = 4;
    bar.background = kBarTrack;
    Node& track = root->AddChild(ui::Panel("panelAdProgress", bar));
    bar.background = kBarFill;
    // The fill reuses the track's style in another colour and starts at scale 0; Update stretches
    // it towards 1.
    track.AddChild(ui::Panel("imageAdProgress", bar)).scale.x = 0;

    root->AddChild(ui::Text("textAdCountdown", "", 20, kOnBackdrop, Align::Center, true));
    Node& close = root->AddChild(ui::MakeButton("buttonCloseAd", "Close"));
    close.visible = false;
    root->AddComponent<HouseVideoLayer>(seconds, std::move(ended), std::move(closed));
    return root;
}

void HouseVideoLayer::Awake() {
    textAdCountdown_ = ui::Bind<Label>(node(), "textAdCountdown");
    imageAdProgress_ = node().Find("imageAdProgress");
    imageAdAnimation_ = node().Find("imageAdAnimation");
    buttonCloseAd_ = ui::OnClick(node(), "buttonCloseAd", [this] {
        if (closedFn_) closedFn_();
    });
    ShowRemaining();
}

void HouseVideoLayer::Update() {
    // Frame time is not added while paused, so time spent away does not count towards the view.
    if (ended_ || paused_) return;
    played_ += engine().deltaTime();
    const double total = std::max(seconds_, 0);
    // A length of 0 or less counts as already played: the fraction is 1 without a division, and
    // the first unpaused update ends the video.
    const double fraction = total > 0 ? std::min(played_ / total, 1.0) : 1.0;
    if (imageAdProgress_) imageAdProgress_->scale.x = static_cast<float>(fraction);
    if (auto* disc = imageAdAnimation_ ? imageAdAnimation_->As<Picture>() : nullptr) {
        // The swell runs from 0 to 1 and back each second: at 0.25 s it is 0.5 and the disc 88
        // wide, at 0.5 s it is 1 and the disc 112.
        const double swell = 0.5 - 0.5 * std::cos(2 * M_PI * played_);
        disc->width = disc->height = kMinDisc + static_cast<float>(swell) * (kMaxDisc - kMinDisc);
        // Whole seconds pick the tint: at 5.3 s, 5 % 4 gives index 1.
        disc->tint = kTints[static_cast<std::size_t>(played_) % std::size(kTints)];
    }
    // Summed frame times can land a hair under the total through rounding; the tolerance avoids
    // playing one more frame for that.
    if (played_ + 1e-9 < total) {
        ShowRemaining();
        return;
    }
    // Set before the callback, so later updates return early and the end is reported once.
    ended_ = true;
    if (textAdCountdown_) textAdCountdown_->text = "Checking your reward...";
    if (endedFn_) endedFn_();
}

void HouseVideoLayer::ShowRemaining() {
    // Rounded up, so 14.2 s left reads 15 and the count does not show 0 while time remains.
    const int remaining = static_cast<int>(std::ceil(std::max(seconds_ - played_, 0.0)));
    // The text is rewritten when the whole second changes, not each frame; shownSeconds_ starts at
    // -1 so that the first call writes.
    if (remaining == shownSeconds_ || !textAdCountdown_) return;
    shownSeconds_ = remaining;
    textAdCountdown_->text = fmt::format("Reward in {} s", remaining);
}

void HouseVideoLayer::Finish(int coins) {
    if (textAdCountdown_)
        textAdCountdown_->text = coins > 0 ? fmt::format("You earned {} coins!", coins) : "No reward this time.";
    if (buttonCloseAd_) {
        if (Node* close = node().Find("buttonCloseAd")) close->visible = true;
    }
}
