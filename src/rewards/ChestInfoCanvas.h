#pragma once
// The chest page ("chestInfo"): one chest kind, the prizes it may hold, and
// the button that unlocks a chest through the backend or, with none of the
// kind, says how chests are won.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Templates.h"
#include "core/records/ChestInfoCanvasData.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"
#include "platform/ui/Widget.h"

class ChestItemBanner;
class Controller;
class NETREK;
class Node;
class PictureLoader;
struct ChestKind;

class ChestInfoCanvas final : public Component {
    QM_COMPONENT(ChestInfoCanvas)

public:
    using Datum = ChestInfoCanvasData::Datum;
    using Root = ChestInfoCanvasData::Root;

    // Rows the template carries; a longer prize list adds rows.
    static constexpr int kItemRows = 6;
    static constexpr const char* kWinChestsTitle = "Win Chests";
    static constexpr const char* kWinChestsMessage =
        "Complete Offers and win random chest drops with each completed Offer.";

    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Start() override;  // Refresh()
    void Update() override;

    void Refresh();
    void SendChestItemsRequest();
    void StoreReceivedItems(const std::vector<Datum>& _data);
    void DisplayItems();
    void DownloadImage(const std::string& url, std::size_t offerNumber);
    void Action();
    void CreateWinBanner();
    // The first prize of chestData with that id, or null.
    const Datum* GetItemFromId(std::int32_t id) const;
    // Its index, or 0 when absent.
    std::size_t GetIndexFromId(std::int32_t id) const;
    void RefreshCanvas();

    ::Template winBannerTemplate;
    Node* panelItemsList = nullptr;
    std::vector<ChestItemBanner*> items;
    std::vector<Datum> chestData;
    bool hasChest = false;
    Button* buttonAction = nullptr;
    Label* textButtonAction = nullptr;
    Label* textPageTitle = nullptr;
    Label* textChestTitle = nullptr;
    Label* textChestDescription = nullptr;
    Picture* imageChestIcon = nullptr;
    std::shared_ptr<const Image> spriteWoodChest, spriteIronChest, spriteBronzeChest, spriteSilverChest,
        spriteGoldChest;
    std::string descriptionWoodChest, descriptionIronChest, descriptionBronzeChest, descriptionSilverChest,
        descriptionGoldChest;
    std::string json;
    std::int32_t winId = 0;
    std::int32_t winCoins = 0;

    std::optional<StringValidator> SV;
    NETREK* netrek = nullptr;

private:
    void HandleResponse(const std::string& text);
    // The picture and description this page holds for a kind.
    const std::shared_ptr<const Image>& SpriteOf(const ChestKind& kind) const;
    const std::string& DescriptionOf(const ChestKind& kind) const;

    Controller* controller_ = nullptr;
    PictureLoader* loader_ = nullptr;
    VerticalLayout* itemsLayout_ = nullptr;
};
