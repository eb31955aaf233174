/*
 * Keeps a list of transactions in memory and moves it to and from one text file. Save joins one
 * JSON object per record with "#", and Load cuts the text at the same character and parses each
 * piece alone, so one bad record doesn't cost the others. AddTransaction changes only the list,
 * which reaches the file at the next Save.
 */
#include "core/TransactionController.h"

#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Weak.h"

void TransactionController::AddTransaction(std::string title, std::int32_t unix, std::string coins) {
    transactions.insert(transactions.begin(), Transaction{unix, std::move(title), std::move(coins)});
}

void TransactionController::Save() {
    std::string text;
    for (std::size_t i = 0; i < transactions.size(); ++i) {
        if (i) text += '#';
        text += json::WriteObject(transactions[i]);
    }
    // Taken before the call so that the callback can reach the log without going through this
    // component. The weak self is tested first, so a failure is reported only while the component
    // still exists.
    Log& log = engine().platform().log;
    engine().platform().fileWriter.Write(kFileName, std::move(text), [self = Weak(*this), &log](Result<void> written) {
        if (self && !written) log.Error("Saving " + std::string(kFileName) + " failed: " + written.error().message);
    });
}

void TransactionController::Load() {
    Platform& p = engine().platform();
    p.log.Debug("Loading Transactions from: " + p.storage.PathOf(kFileName));
    // A missing file is no error: the list stays as it was.
    if (!p.storage.Exists(kFileName)) return;
    auto text = p.storage.Read(kFileName);
    if (!text) {
        p.log.Error("Loading " + std::string(kFileName) + " failed: " + text.error().message);
        return;
    }
    // The format has no escape for "#": a title holding one splits its record,
    // and both halves are skipped.
    std::string_view rest = *text;
    // Pieces count from 1 and empty ones count too: in "A##B", B is piece 3.
    for (int piece = 1;; ++piece) {
        std::size_t hash = rest.find('#');
        std::string_view part = rest.substr(0, hash);
        // An empty file is an empty list, not a bad record.
        if (!part.empty()) {
            if (auto record = json::ReadObject<Transaction>(part))
                transactions.push_back(std::move(*record));
            else
                p.log.Warn("Skipped piece " + std::to_string(piece) + " of " + std::string(kFileName) + ": " +
                           record.error().message);
        }
        if (hash == std::string_view::npos) break;
        rest.remove_prefix(hash + 1);
    }
}
