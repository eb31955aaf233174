// The controller's share of persistence: the save file through SaveData, the
// three side files here. A file that exists but cannot be decoded is set
// aside and treated as missing, so a launch never stops on it. A write that
// fails is not forgotten: the file is written again with the next save of any
// of them, and the user hears once that the device does not keep their data.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Controller.h"
#include "core/SaveData.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/json/JsonRecord.h"

namespace {

constexpr std::string_view kMyOffersFile = "/AdGateMedia_MyOffers.json";
constexpr std::string_view kTransactionsFile = "/Transactions.json";
constexpr std::string_view kGiveawaysFile = "/Giveaways.txt";

// The files the controller writes, as bits of a set.
enum SavedFile : unsigned {
    kStateFileBit = 1u << 0,
    kMyOffersFileBit = 1u << 1,
    kTransactionsFileBit = 1u << 2,
    kGiveawaysFileBit = 1u << 3,
};
constexpr unsigned kSavedFiles[] = {kStateFileBit, kMyOffersFileBit, kTransactionsFileBit, kGiveawaysFileBit};

bool WriteSideFile(Platform& platform, std::string_view name, std::string_view text) {
    auto written = platform.storage.Write(name, text);
    if (!written) platform.log.Error("Saving " + std::string(name) + " failed: " + written.error().message);
    return written.has_value();
}

std::string GiveawaysText(const std::vector<std::string>& ids) {
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) text += ',';
        text += ids[i];
    }
    return text;
}

// The text of a side file, or nothing when it is missing or unreadable.
std::optional<std::string> ReadSideFile(Platform& platform, std::string_view name) {
    if (!platform.storage.Exists(name)) return std::nullopt;
    auto text = platform.storage.Read(name);
    if (!text) {
        platform.log.Error("Loading " + std::string(name) + " failed: " + text.error().message);
        return std::nullopt;
    }
    return std::move(*text);
}

template <class T>
std::optional<std::vector<T>> ReadSideArray(Platform& platform, std::string_view name) {
    auto text = ReadSideFile(platform, name);
    if (!text) return std::nullopt;
    auto list = json::ReadArray<T>(*text);
    if (!list) {
        SaveData::SetAside(platform.storage, platform.log, name, list.error().message);
        return std::nullopt;
    }
    return std::move(*list);
}

}  // namespace

void Controller::Save() {
    Persist(kStateFileBit);
}

void Controller::Persist(unsigned files) {
    const unsigned wanted = files | unsavedFiles_;
    unsigned failed = 0;
    for (unsigned file : kSavedFiles)
        if ((wanted & file) && !WriteSavedFile(file)) failed |= file;
    if (unsavedFiles_ && !failed) platform().log.Debug("Saving works again: every file holds the current state");
    unsavedFiles_ = failed;
    if (!failed) {
        storageProblemShown_ = false;
        return;
    }
    if (storageProblemShown_) return;
    storageProblemShown_ = true;
    DisplayMessage(std::string(kStorageProblemTitle), std::string(kStorageProblemMessage));
}

bool Controller::WriteSavedFile(unsigned file) {
    Platform& p = platform();
    switch (file) {
        case kStateFileBit:
            return SaveData::Save(*this);
        case kMyOffersFileBit:
            return WriteSideFile(p, kMyOffersFile, json::WriteArray(myOffers));
        case kTransactionsFileBit:
            return WriteSideFile(p, kTransactionsFile, json::WriteArray(transactions));
        case kGiveawaysFileBit:
            return WriteSideFile(p, kGiveawaysFile, GiveawaysText(participatingGiveaways));
        default:
            return true;
    }
}

bool Controller::Load() {
    Platform& p = platform();
    std::optional<SaveController> saved = SaveData::Load(p.storage, p.log);
    if (!saved) return false;

#define QM_RESTORE_FROM_RECORD(m) m = std::move(saved->m);
    QM_SAVE_CONTROLLER_FIELDS(QM_RESTORE_FROM_RECORD)
#undef QM_RESTORE_FROM_RECORD
    // One more run. Wraps at the top like unchecked 32-bit arithmetic instead of overflowing.
    sessionNumber = static_cast<std::int32_t>(static_cast<std::uint32_t>(saved->sessionNumber) + 1u);

    if (auto offers = ReadSideArray<OfferClass::Offer>(p, kMyOffersFile)) myOffers = std::move(*offers);
    for (const OfferClass::Offer& offer : myOffers)
        if (offer.status == "0") ++nonCompletedOffersAmount;

    if (auto list = ReadSideArray<OfferClass::Transaction>(p, kTransactionsFile)) transactions = std::move(*list);

    if (auto text = ReadSideFile(p, kGiveawaysFile)) {
        // Every piece counts, empty ones too: an empty file gives one empty id.
        std::string_view rest = *text;
        for (;;) {
            std::size_t comma = rest.find(',');
            participatingGiveaways.emplace_back(rest.substr(0, comma));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    return true;
}

void Controller::SaveMyOffers() {
    Persist(kMyOffersFileBit);
}

void Controller::SaveTransactions() {
    Persist(kTransactionsFileBit);
}

void Controller::SaveGiveaways() {
    Persist(kGiveawaysFileBit);
}
