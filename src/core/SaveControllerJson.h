#pragma once
// The save record as JSON, members in file order, for the inspect tool. Kept
// apart from SaveController.h so the app's save path needs no JSON.

#include "core/SaveController.h"
#include "platform/json/JsonRecord.h"

QM_JSON_RECORD(SaveController, coins, coinValue, coinBuyValue, userId, token, woodChests, ironChests, bronzeChests,
               silverChests, goldChests, firstName, lastName, email, phoneNumber, paypalEmail, bitcoinAddress,
               steamProfileUrl, steamTradeUrl, coinsEarned, coinsSpent, lastDailyReward, finishedTutorialOffer,
               usedReferralCode, hasConfirmedCountry, countryName, countryCode, downloadOfferImages, sessionNumber)
