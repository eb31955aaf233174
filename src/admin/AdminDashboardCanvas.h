#pragma once
// The admin dashboard: every user's offer transactions as the backend lists
// them for the admin access code, without those that paid nothing, thirty to
// a page.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/PagingWindow.h"
#include "core/records/AdminDashboardCanvasData.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"

class AdminTransaction;
class Controller;
class NETREK;
class Node;
class PictureLoader;
struct Label;
struct Picture;
struct Scrollbar;

class AdminDashboardCanvas final : public Component {
    QM_COMPONENT(AdminDashboardCanvas)

public:
    using Transaction = AdminDashboardCanvasData::Transaction;

    static constexpr int kSlots = 30;
    static constexpr const char* kAccessDenied = "Access denied";
    static constexpr const char* kNoTransactions = "No transactions";

    // The provider pictures, in the order of `sprites`: the node name and the
    // picture's name on the backend's picture route.
    struct ProviderPicture {
        const char* node;
        const char* file;
    };
    static constexpr std::array<ProviderPicture, 5> kProviderPictures{{
        {"spriteAdgatemedia", "provider-adgatemedia"},
        {"spriteAdgem", "provider-adgem"},
        {"spriteOffertoro", "provider-offertoro"},
        {"spritePollfish", "provider-pollfish"},
        {"spriteAyet", "provider-ayet"},
    }};

    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Start() override;
    void Update() override;

    void SendOffersRequest();
    void LoadJSON();
    void DisplayOffers();
    void NextPage();
    void PreviousPage();
    void RefreshPageSettings();
    void RefreshCanvas();

    std::vector<AdminTransaction*> objectTransactions;
    Node* panelOfferList = nullptr;
    Node* panelNotice = nullptr;
    Label* textNotice = nullptr;
    Scrollbar* scrollbar = nullptr;
    Node* buttonNextPage = nullptr;
    Node* buttonPreviousPage = nullptr;
    std::array<Picture*, kProviderPictures.size()> sprites{};

    PagingWindow window{kSlots, kSlots};
    std::int32_t lastPageChangeTime = 0;
    std::int32_t unix = 0;
    std::string json;
    std::vector<Transaction> transactions;

private:
    void LoadProviderPictures();
    void ShowNotice(const char* text);
    int Count() const { return static_cast<int>(transactions.size()); }

    Controller* controller_ = nullptr;  // lives for the whole run
    NETREK* netrek_ = nullptr;
    PictureLoader* pictures_ = nullptr;
    std::optional<StringValidator> SV;
};
