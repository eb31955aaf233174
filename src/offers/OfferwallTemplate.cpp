/*
 * Builds the node tree of an offer-wall page, with a fixed pool of kSlots cards, and draws the
 * survey icon pixel by pixel. Cards, page buttons and the no-offers panel start hidden, since an
 * empty template has nothing to show; the page's script turns them on once it knows its list. Node
 * names tie the parts together: the icon is found below by the name that OfferwallOffer::Template
 * gives it.
 */
#include "offers/OfferwallTemplate.h"

#include <cmath>
#include <cstdint>

#include "core/PageFrame.h"
#include "offers/NoImageIcon.h"
#include "offers/OfferwallOffer.h"
#include "platform/engine/Node.h"
#include "platform/ui/Builder.h"

namespace {

constexpr int kIconSize = 56;

struct Rgb {
    std::uint8_t r, g, b;
};

// A rounded square of `fill` with a ring of `mark` in its middle: plain
// enough to read as "no picture" (or, filled, as a survey sheet) at a glance.
std::shared_ptr<const Image> RingIcon(Rgb fill, Rgb mark, bool filledMark) {
    auto image = std::make_shared<Image>();
    image->width = kIconSize;
    image->height = kIconSize;
    // Four bytes a pixel, 56 * 56 * 4 = 12544 in all, start at zero, so the pixels skipped below
    // stay fully transparent.
    image->rgba.assign(static_cast<std::size_t>(kIconSize * kIconSize * 4), 0);
    // The middle of pixel indices 0 to 55 is 27.5, which keeps the shape symmetric.
    const float c = (kIconSize - 1) / 2.0f;
    const float corner = 10;
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            // How far the pixel lies past the straight part of the edge, which ends 27.5 - 10 =
            // 17.5 from the centre. At (0, 0) both distances are 10, and 200 > 100 skips the
            // pixel; at (0, 27) dy is 0, and 100 > 100 is false, so the edge is drawn.
            const float dx = std::max(std::abs(x - c) - (c - corner), 0.0f);
            const float dy = std::max(std::abs(y - c) - (c - corner), 0.0f);
            if (dx * dx + dy * dy > corner * corner) continue;  // outside the rounded corner
            const float d = std::hypot(x - c, y - c);
            const bool onMark = filledMark ? d <= 12 : (d >= 9 && d <= 13);
            const Rgb px = onMark ? mark : fill;
            std::uint8_t* p = &image->rgba[static_cast<std::size_t>((y * kIconSize + x) * 4)];
            p[0] = px.r;
            p[1] = px.g;
            p[2] = px.b;
            p[3] = 255;
        }
    }
    return image;
}

}  // namespace

std::shared_ptr<const Image> OfferwallTemplate::SurveyIcon() {
    return RingIcon({253, 240, 246}, {214, 0, 98}, true);
}

std::unique_ptr<Node> OfferwallTemplate::Make(const Texts& texts) {
    auto root = PageFrame::Make(texts.rootName);
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textListTitle", texts.listTitle));

    Node& menu = body.AddChild(ui::Row("rowMenuButtons"));
    for (const std::string& label : texts.sortLabels) menu.AddChild(ui::TonalButton("menuButtons", label));
    if (texts.viewMyOffers) body.AddChild(ui::LinkButton("buttonViewMyOffers", "My Offers"));

    Node& empty = body.AddChild(ui::Card("panelNoOffers"));
    empty.visible = false;
    empty.AddChild(ui::Text("textNoOffers", texts.noOffers, 16, Colors::DarkGrey, Align::Center));

    // The list scrolls on its own, so the page buttons under it stay in view.
    Node& scroll = body.AddChild(ui::MakeScrollbar("scrollbar"));
    Node& list = scroll.AddChild(ui::MakeVerticalLayout("panelOfferList", 8, 10));
    // Drawn once and shared by the cards of the page; null when the page wants no survey icons,
    // which skips the block in the loop.
    const std::shared_ptr<const Image> surveyIcon = texts.surveyIcons ? SurveyIcon() : nullptr;
    for (int k = 0; k < kSlots; ++k) {
        Node& card = list.AddChild(OfferwallOffer::Template());
        card.visible = false;
        if (surveyIcon) {
            Node* icon = card.Find("imageIcon");
            icon->As<Picture>()->image = surveyIcon;
            icon->visible = false;
        }
    }

    Node& pages = body.AddChild(ui::Row("rowPageButtons"));
    pages.AddChild(ui::OutlinedButton("buttonPreviousPage", "Previous Page")).visible = false;
    pages.AddChild(ui::MakeButton("buttonNextPage", "Next Page")).visible = false;

    Node& noImage = body.AddChild(ui::MakePicture("spriteNoImage", kIconSize, kIconSize));
    noImage.As<Picture>()->image = NoImageIcon();
    noImage.visible = false;
    return root;
}
