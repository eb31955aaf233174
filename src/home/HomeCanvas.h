#pragma once
// The home page: the greeting, the three newest transactions and, once per
// run, the update check that brings the balance, the chest counts, the
// server's settings and new transactions.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Templates.h"
#include "core/records/HomeCanvasData.h"
#include "core/records/OfferClass.h"
#include "home/RefreshingStartBanner.h"
#include "net/NETREK.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Weak.h"
#include "platform/json/JsonRecord.h"

class Controller;
class Node;
class TransactionBanner;
struct Button;
struct Label;
struct VerticalLayout;

class HomeCanvas final : public Component {
    QM_COMPONENT(HomeCanvas)

public:
    using Main = HomeCanvasData::Main;
    using Root = HomeCanvasData::Root;

    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Start() override;
    void Update() override;

    void GetUpdates();
    void GetTransactions();
    void LoadTransactions();
    void DisplayTransactions();
    void SetWelcomeText();
    void RefreshCanvas();

    void Refresh();
    void Rate();
    void CheckNotifications();
    void DisplayReferralDashboard();
    void ViewReferralEarnings();

    // Template handles, bound in Awake().
    Label* textWelcome = nullptr;
    Node* panelTransactions = nullptr;
    std::vector<TransactionBanner*> objectTransaction;
    Node* textNoTransactions = nullptr;
    Node* buttonViewAllTransactions = nullptr;
    Node* panelReferralDashboard = nullptr;
    Node* panelTutorialOffer = nullptr;
    Node* buttonRefresh = nullptr;

    std::string stringWelcome;
    // Null once the splash has closed (page change, its close button).
    Weak<RefreshingStartBanner> objectRefreshingStartBanner;
    ::Template refreshingStartBannerTemplate;
    float logoTimer = 0;
    bool createdLogo = false;
    bool displayTransactionNotification = false;
    std::string transactionJson;
    std::int32_t transactionAmount = 0;
    std::int32_t lastTransactionsRefresh = 0;

    std::optional<StringValidator> SV;
    NETREK* netrek = nullptr;

private:
    void HandleResponse(const NETREK::Captured& got);
    void CopyMain(const Main& main);
    void StoreChests(const Main& main);
    void FadeOutSplash();
    void RequestBanner();
    // The merge of LoadTransactions, on records already read.
    void MergeTransactions(const std::vector<OfferClass::Transaction>& received);
    // "Refresh" reads "Checking..." and waits while its fetch is out.
    void ShowChecking(bool checking);

    Controller* controller_ = nullptr;
    VerticalLayout* transactionsLayout_ = nullptr;
    bool checking_ = false;
};
