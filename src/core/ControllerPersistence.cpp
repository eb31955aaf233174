// The controller's share of persistence: the save file through SaveData, the
// three side files here. A file that exists but cannot be decoded is set
// aside and treated as missing, so a launch never stops on it. Saving encodes
// a snapshot and hands it to the platform's file writer; its result comes back
// between frames. A write that fails is not forgotten: the file is written
// again with the next save of any of them, and the user hears once that the
// device does not keep their data.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Controller.h"
#include "core/SaveData.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Weak.h"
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

// The files of one Persist() whose results have not all come back yet.
struct SaveBatch {
    unsigned wanted = 0;
    unsigned waiting = 0;
    unsigned failed = 0;
};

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
    auto batch = std::make_shared<SaveBatch>(SaveBatch{wanted, wanted, 0});
    Weak<Controller> self(*this);
    for (unsigned file : kSavedFiles) {
        if (!(wanted & file)) continue;
        auto [name, bytes] = SavedFileSnapshot(file);
        platform().fileWriter.Write(name, std::move(bytes), [self, batch, file, name](Result<void> written) {
            Controller* c = self.get();
            if (!c) return;
            if (!written) {
                const std::string what = name == SaveData::kFileName ? "the state" : std::string(name);
                c->platform().log.Error("Saving " + what + " failed: " + written.error().message);
                batch->failed |= file;
            }
            batch->waiting &= ~file;
            if (!batch->waiting) c->SavesWritten(batch->wanted, batch->failed);
        });
    }
}

void Controller::SavesWritten(unsigned wanted, unsigned failed) {
    const unsigned before = unsavedFiles_;
    unsavedFiles_ = (unsavedFiles_ & ~wanted) | failed;
    if (!failed) {
        // A failure of an earlier save may still be open for a file this one
        // did not write: the run of failures lasts until that file is written.
        if (unsavedFiles_) return;
        if (before) platform().log.Debug("Saving works again: every file holds the current state");
        storageProblemShown_ = false;
        return;
    }
    if (storageProblemShown_) return;
    storageProblemShown_ = true;
    DisplayMessage(std::string(kStorageProblemTitle), std::string(kStorageProblemMessage));
}

std::pair<std::string_view, std::string> Controller::SavedFileSnapshot(unsigned file) const {
    switch (file) {
        case kStateFileBit:
            return {SaveData::kFileName, SaveController(*this).Encode()};
        case kMyOffersFileBit:
            return {kMyOffersFile, json::WriteArray(myOffers)};
        case kTransactionsFileBit:
            return {kTransactionsFile, json::WriteArray(transactions)};
        default:
            return {kGiveawaysFile, GiveawaysText(participatingGiveaways)};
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
