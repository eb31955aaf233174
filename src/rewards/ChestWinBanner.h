#pragma once
// The popup that shows the prize of an unlocked chest: its title and picture.

#include <memory>
#include <string>

#include "platform/engine/Component.h"

class Node;
class PictureLoader;
struct Label;
struct Picture;

class ChestWinBanner final : public Component {
    QM_COMPONENT(ChestWinBanner)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;
    // Shows the title and starts the picture's download; with no address the
    // popup keeps its placeholder picture.
    void Define(const std::string& title, const std::string& url);
    void DownloadImage(const std::string& url);

    Label* textTitle = nullptr;
    Picture* imageIcon = nullptr;

private:
    PictureLoader* loader_ = nullptr;
};
