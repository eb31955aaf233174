#pragma once
// The save record: the 28 fields of the application state that survive a run,
// with the controller's names, in the order the save file holds them.
//
// This file and SaveController.cpp stay free of the engine: the fuzz build
// compiles them with the NRBF codec alone. The constructor that copies from
// the controller lives in SaveData.cpp.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Error.h"
#include "platform/nrbf/ClassRecord.h"

class Controller;

// The saved fields in file order. Each is a member of both the save record and
// the controller under the same name; the codec's table, the copies to and
// from the controller and the JSON description are all made from this list.
// clang-format off
#define QM_SAVE_CONTROLLER_FIELDS(X)                                                                       \
    X(coins) X(coinValue) X(coinBuyValue) X(userId) X(token)                                               \
    X(woodChests) X(ironChests) X(bronzeChests) X(silverChests) X(goldChests)                              \
    X(firstName) X(lastName) X(email) X(phoneNumber) X(paypalEmail) X(bitcoinAddress)                      \
    X(steamProfileUrl) X(steamTradeUrl) X(coinsEarned) X(coinsSpent) X(lastDailyReward)                    \
    X(finishedTutorialOffer) X(usedReferralCode) X(hasConfirmedCountry) X(countryName) X(countryCode)      \
    X(downloadOfferImages) X(sessionNumber)
// clang-format on

class SaveController {
public:
    static constexpr std::string_view kClassName = "SaveController";
    static constexpr std::string_view kLibraryName = "Quillmark";
    static constexpr int kMemberCount = 28;

    SaveController() = default;
    // Copies the 28 fields from the controller as they are now.
    explicit SaveController(const Controller& controller);

    nrbf::ClassRecord ToRecord() const;
    // Checks the class name and the 28 member names and types in order; a null
    // text reads as the empty text.
    static Result<SaveController> FromRecord(const nrbf::ClassRecord& record);

    // The whole "/data.bin" stream.
    std::string Encode() const;
    static Result<SaveController> Decode(std::string_view bytes);

    bool operator==(const SaveController&) const = default;

    std::int32_t coins = 0;
    std::int32_t coinValue = 0;
    std::int32_t coinBuyValue = 0;
    std::string userId;
    std::string token;
    std::int32_t woodChests = 0;
    std::int32_t ironChests = 0;
    std::int32_t bronzeChests = 0;
    std::int32_t silverChests = 0;
    std::int32_t goldChests = 0;
    std::string firstName;
    std::string lastName;
    std::string email;
    std::string phoneNumber;  // Base64 of the UTF-8 text
    std::string paypalEmail;
    std::string bitcoinAddress;
    std::string steamProfileUrl;  // Base64 of the UTF-8 text
    std::string steamTradeUrl;    // Base64 of the UTF-8 text
    std::int32_t coinsEarned = 0;
    std::int32_t coinsSpent = 0;
    std::int32_t lastDailyReward = 0;
    std::int32_t finishedTutorialOffer = 0;
    std::int32_t usedReferralCode = 0;
    std::int32_t hasConfirmedCountry = 0;
    std::string countryName;
    std::string countryCode;
    bool downloadOfferImages = true;
    std::int32_t sessionNumber = 0;
};
