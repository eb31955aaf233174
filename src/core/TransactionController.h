#pragma once
// The legacy transaction log on the application object, kept in
// "/transactions.txt" as compact JSON objects joined by "#". Nothing in the
// app uses it any more; its list starts empty in every run.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/json/JsonRecord.h"

class TransactionController final : public Component {
    QM_COMPONENT(TransactionController)

public:
    static constexpr std::string_view kFileName = "/transactions.txt";

    struct Transaction {
        std::int32_t unix = 0;
        std::string title;
        std::string coins;
    };

    // Inserts at the front: newest first.
    void AddTransaction(std::string title, std::int32_t unix, std::string coins);
    void Save();
    // Appends the file's records in file order; a piece that is not one record
    // is skipped with a warning.
    void Load();

    std::vector<Transaction> transactions;
};

QM_JSON_RECORD(TransactionController::Transaction, unix, title, coins)
