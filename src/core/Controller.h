#pragma once
// The one long-lived object of the application: it holds the whole state,
// routes between pages, opens popups and counts frames. Pages find it through
// the tag "Controller" and read and write its fields directly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Templates.h"
#include "core/records/ChestInfoCanvasData.h"
#include "core/records/CountryClass.h"
#include "core/records/OfferClass.h"
#include "core/records/ProviderFeeds.h"
#include "core/records/StoreClass.h"
#include "platform/engine/Component.h"
#include "platform/engine/Weak.h"
#include "platform/ui/Color.h"
#include "platform/ui/Widget.h"

class BannerAdController;
struct Platform;

class Controller final : public Component {
    QM_COMPONENT(Controller)

public:
    static constexpr std::string_view kTag = "Controller";

    explicit Controller(ApplicationTemplates templates);

    // The controller of the running application, or null before it exists.
    static Controller* Find(Engine& engine);

    void Awake() override;
    void Start() override;
    void Update() override;

    // --- router ---
    void SwitchPage(const std::string& p);
    void SwitchPagePrevious();
    void SetPage(const Template& pageTemplate);
    void SetMenuButton(int number);

    // --- persistence and identity ---
    // Each save also writes again, from the current state, every file whose
    // last write failed. The first failure after good saves tells the user
    // once; the next one that gets everything written ends that run.
    static constexpr std::string_view kStorageProblemTitle = "Storage problem";
    static constexpr std::string_view kStorageProblemMessage =
        "Your data could not be saved on this device. Free some space; we will try again with your next change.";
    void Save();
    // Restores the saved fields and the side files. False, with the state
    // untouched, when "/data.bin" is missing or cannot be decoded.
    bool Load();
    void LoadOther();
    void SaveMyOffers();
    void SaveTransactions();
    void SaveGiveaways();
    void GetLocale();
    void GetGoogleAdvertisingID();

    // --- popups ---
    // Opens a registered popup over the page; null (with an error line) when
    // the application has no template for it.
    Node* OpenPopup(PopupId id);
    void DisplayMessage(const std::string& title, const std::string& message);
    void DisplayWonChest(const std::string& type);
    // Opens the offer details popup for `record` (shared with the card, so a
    // picture that arrives later reaches both); null without a template.
    Node* DisplayOfferInfo(const OfferClass::Offer& record);
    void DisplayRatingBanner();

    // --- helpers ---
    std::int32_t GetUnix() const;
    void AddTransaction(OfferClass::Transaction transaction);
    bool GetChestUpdates(std::int32_t rWood, std::int32_t rIron, std::int32_t rBronze, std::int32_t rSilver,
                         std::int32_t rGold);
    void AuthFinished();

    // A field as text, by name, for the headless driver; nullopt for unknown
    // names and for the token, which is never shown.
    std::optional<std::string> FieldText(std::string_view field) const;

    // Gives the controller its bottom menu (the app creates it with the controller).
    void AttachMenu(Node& menu);

    // ---------------------------------------------------------------------
    // Templates, menu and static data
    ApplicationTemplates templates;
    Color menuSelectedColor = Colors::Primary;
    Color menuUnselectedColor = Colors::Muted;
    std::vector<Node*> mainMenuButtons;          // indices 0 to 4
    Node* menuCanvas = nullptr;                  // its first child is the menu bar
    BannerAdController* adController = nullptr;  // on the application object, when the app has one

    // Run state
    bool firstStart = true;
    bool gotUpdates = false;
    std::int32_t timer = 0;
    std::string deviceLocale;
    std::string countryName;
    std::string countryCode;
    std::vector<CountryClass::Country> countries;
    std::string IP;
    std::int32_t sessionNumber = 0;
    bool sessionSaved = false;
    std::string ironSrcAppKey;

    // Balance and chests
    std::int32_t coins = 0;
    std::int32_t coinValue = 0;
    std::int32_t coinBuyValue = 0;
    std::string cChestType;
    std::int32_t woodChests = 0, ironChests = 0, bronzeChests = 0, silverChests = 0, goldChests = 0;
    std::vector<ChestInfoCanvasData::Datum> woodChestData, ironChestData, bronzeChestData, silverChestData,
        goldChestData;
    std::shared_ptr<const Image> iconWoodChest, iconIronChest, iconBronzeChest, iconSilverChest, iconGoldChest;

    // Account
    std::string userId;
    std::string token;  // never shown or logged
    std::string firstName, lastName;
    std::string email;
    std::string phoneNumber;  // Base64 of the UTF-8 text
    std::string paypalEmail;
    std::string bitcoinAddress;
    std::string steamProfileUrl, steamTradeUrl;  // Base64 of the UTF-8 text
    std::int32_t coinsEarned = 0, coinsSpent = 0;
    std::int32_t lastDailyReward = 0;
    std::int32_t finishedTutorialOffer = 0;
    std::int32_t usedReferralCode = 0;
    std::int32_t hasConfirmedCountry = 0;
    std::int32_t nonCompletedOffersAmount = 0;

    // Server-provided settings
    std::int32_t tutorialOfferReward = 0;
    std::int32_t minimumPaypalTreshold = 0;

    // Pages
    std::string page;
    Weak<Node> objectPage;

    // Provider switches (1 = enabled)
    std::int32_t enableAdgatemedia = 1, enableIronsrc = 1, enableAdgem = 1, enableOffertoro = 1, enableAyet = 1,
                 enablePollfish = 1, enableZelvora = 1;

    // Lists and caches
    std::vector<OfferClass::Transaction> transactions;  // newest first
    std::vector<OfferClass::Offer> myOffers;            // newest first
    std::vector<AdGateMediaFeed::OfferAdgatemedia> adgatemediaOfferList;
    std::int32_t updatedAdgatemediaOfferTime = 0;
    std::vector<AdGemFeed::OfferAdgem> adgemOfferList;
    std::int32_t updatedAdgemOfferTime = 0;
    std::vector<OfferToroFeed::OfferToro> toroOfferList;
    std::int32_t updatedToroOfferTime = 0;
    std::vector<AyetFeed::OfferAyet> ayetOfferList;
    std::int32_t updatedAyetOfferTime = 0;
    std::vector<ZelvoraFeed::OfferZelvora> zelvoraOfferList;
    std::int32_t updatedZelvoraOfferTime = 0;
    std::vector<PollfishFeed::Survey> pollfishSurveyList;
    std::int32_t updatedPollfishOfferTime = 0;
    std::string viewListings;
    std::vector<StoreClass::Listing> withdrawStoreListings, giftcodeStoreListings, mysteryStoreListings,
        gameStoreListings;
    std::int32_t updatedWithdrawStoreTime = 0, updatedGiftcodeStoreTime = 0, updatedMysteryStoreTime = 0,
                 updatedGameStoreTime = 0;
    std::vector<StoreClass::Giveaway> giveawayListings;
    std::int32_t updatedGiveawayTime = 0;
    std::vector<StoreClass::Delivery> deliveries;
    std::int32_t updatedDeliveryTime = 0;
    StoreClass::Listing viewListing;
    std::vector<std::string> participatingGiveaways;

    // Cross-page signals and referral
    bool updateTransactionsSwitch = false;
    bool openDeliveryStatusPanel = false;
    std::int32_t lastReferralFetchedTime = 0;
    std::int32_t isReferralPartner = 0;
    std::int32_t coinsPerReferral = 0;
    std::string referralCode = "-4";
    std::int32_t referredUsers = -4;
    std::int32_t referralEarnings = -4;
    bool downloadOfferImages = true;
    std::string googleAdvertisingId;

private:
    Platform& platform() const;
    // Hands the files of `files` (a set of SavedFile bits) and those still
    // unsaved to the file writer.
    void Persist(unsigned files);
    // All of one Persist() is on disk or failed: tells the user when this
    // starts a run of failures.
    void SavesWritten(unsigned wanted, unsigned failed);
    std::pair<std::string_view, std::string> SavedFileSnapshot(unsigned file) const;

    unsigned unsavedFiles_ = 0;  // SavedFile bits whose last write failed
    bool storageProblemShown_ = false;
};
