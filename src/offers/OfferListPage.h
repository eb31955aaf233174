#pragma once
// The controls of the shared offer-list template (OfferwallTemplate), which
// the offer pages and the survey wall both show: thirty card slots in a
// scrolling list, the page buttons, the title, the no-offers panel and the
// three sort controls. Each page binds them once and says what its page
// buttons and sort controls do.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

class Node;
class OfferwallOffer;
struct Label;
struct Scrollbar;
struct VerticalLayout;

class OfferListPage : public Component {
public:
    virtual void NextPage() = 0;
    virtual void PreviousPage() = 0;
    virtual void SortOffers(std::string_view mode) = 0;
    virtual void RefreshPageSettings() = 0;

    // Template handles, bound in Awake().
    std::vector<OfferwallOffer*> objectOffers;
    Node* panelOfferList = nullptr;
    Scrollbar* scrollbar = nullptr;
    Node* buttonNextPage = nullptr;
    Node* buttonPreviousPage = nullptr;
    Label* textListTitle = nullptr;
    Node* panelNoOffers = nullptr;
    std::vector<Node*> menuButtons;

protected:
    // Binds the controls under `root` and wires the page buttons to
    // NextPage/PreviousPage and each sort control to its mode word: the sort,
    // then a redraw (sorting alone does not redraw).
    void BindList(Node& root);

    VerticalLayout* listLayout_ = nullptr;
    std::string baseTitle_;  // the title as the template has it
};
