#pragma once
// The about page: the app's name and version and the outside links.

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/engine/Component.h"

class Node;
struct Button;

class AboutCanvas final : public Component {
    QM_COMPONENT(AboutCanvas)

public:
    // Terms of service, Instagram, TikTok, support e-mail, store listing.
    static constexpr std::size_t kLinkCount = 5;

    static std::unique_ptr<Node> Template();
    void Awake() override;
    void Start() override;

private:
    const std::string& LinkAddress(std::size_t index) const;
    void OpenLink(std::size_t index);

    std::array<Button*, kLinkCount> linkButtons_{};
    Node* navAdminDashboard_ = nullptr;
};
