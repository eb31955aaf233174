/*
 * Finds the list template's controls under a page's root, keeps their handles and turns presses
 * into calls on the page's own virtual methods. Pages that derive from the class supply those
 * methods, so the wiring here is the same for all of them.
 */
#include "offers/OfferListPage.h"

#include "offers/OfferwallOffer.h"
#include "offers/OfferwallTemplate.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Widget.h"

void OfferListPage::BindList(Node& root) {
    objectOffers = ui::BindAll<OfferwallOffer>(root, "objectOffers");
    panelOfferList = ui::Bind<Node>(root, "panelOfferList");
    listLayout_ = ui::Bind<VerticalLayout>(root, "panelOfferList");
    scrollbar = ui::Bind<Scrollbar>(root, "scrollbar");
    buttonNextPage = ui::Bind<Node>(root, "buttonNextPage");
    buttonPreviousPage = ui::Bind<Node>(root, "buttonPreviousPage");
    if (auto* b = buttonNextPage ? buttonNextPage->As<Button>() : nullptr)
        b->onClick.AddListener([this] { NextPage(); });
    if (auto* b = buttonPreviousPage ? buttonPreviousPage->As<Button>() : nullptr)
        b->onClick.AddListener([this] { PreviousPage(); });
    textListTitle = ui::Bind<Label>(root, "textListTitle");
    // Saved before a page composes its own heading, so that later headings start from the
    // template's words and not from an already extended title.
    if (textListTitle) baseTitle_ = textListTitle->text;
    panelNoOffers = ui::Bind<Node>(root, "panelNoOffers");
    menuButtons = ui::BindAll<Node>(root, "menuButtons");
    // Controls and mode words are paired by position, and the shorter of the two lists ends the
    // loop.
    for (std::size_t k = 0; k < menuButtons.size() && k < OfferwallTemplate::kSortModes.size(); ++k) {
        if (auto* b = menuButtons[k]->As<Button>()) {
            const std::string_view mode = OfferwallTemplate::kSortModes[k];
            b->onClick.AddListener([this, mode] {
                SortOffers(mode);
                RefreshPageSettings();
            });
        }
    }
}
