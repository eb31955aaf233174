#pragma once
// The coins page ("coins"), where every way of earning starts: four tabs
// (offerwalls, chests, promotional codes, referral), the offerwall and
// rewarded-video buttons, the one-time welcome reward, the earn settings and
// the contact buttons.

#include <optional>
#include <string>
#include <vector>

#include "core/TabStrip.h"
#include "core/Templates.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"
#include "platform/ui/Color.h"

class Controller;
class NETREK;
class Node;
struct Button;

class CoinsCanvas final : public Component {
    QM_COMPONENT(CoinsCanvas)

public:
    // The tab colours: every pair is a pair the palette measures in both
    // themes (a filled button's label, a tonal button's label).
    static constexpr Color kMenuButtonUnselectedColor = Colors::Tonal;
    static constexpr Color kMenuButtonSelectedColor = Colors::Primary;
    static constexpr Color kMenuButtonTextUnselectedColor = Colors::Primary;
    static constexpr Color kMenuButtonTextSelectedColor = Colors::OnPrimary;

    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Start() override;
    void Update() override;

    void SelectMenuButton(int index);
    void DisablePages();
    void ViewOffers(const std::string& provider);
    bool CheckCountryInformation(const std::string& provider);
    void ViewRewardedAd(const std::string& provider);
    void RequestFreeWoodChest();
    void OpenSettings();
    void OpenInstagram();
    void OpenTikTok();
    void AdvertiseWithUs();
    void SendUsAMessage();
    void Refresh();

    Node* objectController = nullptr;
    Controller* scriptController = nullptr;
    std::optional<StringValidator> SV;
    NETREK* netrek = nullptr;

    std::vector<Node*> menuButtons;
    Color menuButtonUnselectedColor = kMenuButtonUnselectedColor;
    Color menuButtonSelectedColor = kMenuButtonSelectedColor;
    Color menuButtonTextUnselectedColor = kMenuButtonTextUnselectedColor;
    Color menuButtonTextSelectedColor = kMenuButtonTextSelectedColor;
    int currentPageIndex = 0;
    Node* formOfferwalls = nullptr;
    Node* formChests = nullptr;
    Node* formPromocodes = nullptr;
    Node* formReferral = nullptr;
    Node* panelWelcomeReward = nullptr;
    Node* panelReferralCode = nullptr;
    ::Template earnCoinsSettingsBannerTemplate;

private:
    void HandleResponse(const std::string& code);
    // The support address without its "mailto:", as the user reads it.
    std::string SupportAddress() const;

    Button* buttonRequestFreeWoodChest_ = nullptr;
    TabStrip tabs_;
};
