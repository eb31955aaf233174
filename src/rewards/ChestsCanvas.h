#pragma once
// The chests tab of the coins page: how many chests of each kind the user
// has, one row per kind, each row opening that kind's chest page.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/ui/Color.h"

class Controller;
class Node;
struct Label;

class ChestsCanvas final : public Component {
    QM_COMPONENT(ChestsCanvas)

public:
    // The quantity colours: chests owned, and none.
    static constexpr Color kOwnedColor{1, 0, 0.46f, 1};
    static constexpr Color kNoneColor{0.39f, 0.39f, 0.39f, 1};
    // The rows keep a light parchment face in both themes, so the two
    // quantity colours above, which are drawn as given, stay readable.
    static constexpr Color kRowColor = Rgb8(255, 246, 236);
    static constexpr Color kRowTitleColor = Rgb8(74, 44, 20);
    static constexpr float kQuantityFontSize = 19;  // bold: large text, so 3:1 suffices

    // Fills the coins page's chests form with the five rows and adds this component to it.
    static void Build(Node& formChests);

    void Awake() override;
    void Start() override;
    // Refreshes again whenever the form comes back after being hidden.
    void Update() override;

    void Refresh();
    void FormQuantityText(Label* objectText, std::string_view sufix, std::int32_t amount);
    void ViewChest(const std::string& type);

    Label* textWoodChests = nullptr;
    Label* textIronChests = nullptr;
    Label* textBronzeChests = nullptr;
    Label* textSilverChest = nullptr;
    Label* textGoldChests = nullptr;

private:
    Controller* controller_ = nullptr;
    std::uint64_t lastFrame_ = 0;
};
