#pragma once
// The popup that announces a newly received chest: the kind's name and icon.

#include <memory>
#include <string>

#include "platform/engine/Component.h"

class Controller;
class Node;
struct Label;
struct Picture;

class ChestWonBanner final : public Component {
    QM_COMPONENT(ChestWonBanner)

public:
    explicit ChestWonBanner(std::string chestType = {}) : chestType_(std::move(chestType)) {}

    // The popup for one chest type, defined as soon as it joins the scene.
    static std::unique_ptr<Node> Template(const std::string& chestType);

    void Awake() override;
    // Shows the kind's display name and icon; any other type changes nothing.
    void Define(const std::string& type);

    Controller* controller = nullptr;
    Label* textChestTitle = nullptr;
    Picture* iconChest = nullptr;

private:
    std::string chestType_;
};
