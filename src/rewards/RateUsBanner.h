#pragma once
// The rating prompt: one to five stars; four or five lead to the store
// listing, fewer to a popup that asks what went wrong.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Templates.h"
#include "platform/engine/Component.h"
#include "platform/ui/Color.h"

class BannerController;
class Node;
struct Button;
struct Label;

class RateUsBanner final : public Component {
    QM_COMPONENT(RateUsBanner)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;

    void StarSelected(int index);
    void SetStarColors(int index, Color c);
    void SetRatingText(int index);
    void Rate();

    std::vector<Label*> stars;  // the star glyphs, one star first
    std::array<std::string, 5> ratings{"Terrible", "Bad", "Okay", "Good", "Excellent!"};
    ::Template describeBanner;  // the describe popup
    Label* textRatings = nullptr;
    Color unselectedColor{0.78f, 0.78f, 0.80f, 1};
    Color selectedColor{1, 0.76f, 0.03f, 1};
    std::int32_t rating = 0;

private:
    BannerController* banner_ = nullptr;
    Button* buttonRate_ = nullptr;
};
