#pragma once
// The page template the offer walls share: title, the three sort controls,
// the list of card slots in its own scroll view, the page buttons, the
// no-offers panel and the placeholder icon. Each page's Template() fills in
// its texts and adds its script.

#include <array>
#include <memory>
#include <string>
#include <string_view>

class Node;
struct Image;

struct OfferwallTemplate {
    static constexpr int kSlots = 30;
    // The mode word each of the page's menu buttons sorts by, in their order.
    static constexpr std::array<std::string_view, 3> kSortModes{"payout_desc", "payout_asc", "epc_desc"};

    struct Texts {
        std::string rootName;
        std::string listTitle;                  // the title's base text; the page adds the country
        std::array<std::string, 3> sortLabels;  // in the order of kSortModes
        std::string noOffers;
        bool viewMyOffers = true;  // the adapters link to My Offers; the survey wall does not
        bool surveyIcons = false;  // cards carry a fixed survey icon, off until the page shows it
    };

    static std::unique_ptr<Node> Make(const Texts& texts);

    // The fixed icon of a survey card.
    static std::shared_ptr<const Image> SurveyIcon();
};
