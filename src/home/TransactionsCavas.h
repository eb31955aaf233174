#pragma once
// The transaction history page: the held transactions, newest first, one
// card per slot. It asks the backend for nothing; the home page's refresh
// and local entries fill the history.

#include <memory>
#include <vector>

#include "platform/engine/Component.h"

class Controller;
class Node;
class TransactionBanner;

class TransactionsCavas final : public Component {
    QM_COMPONENT(TransactionsCavas)

public:
    static constexpr int kSlots = 50;

    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Start() override;
    void Refresh();

    std::vector<TransactionBanner*> objectTransaction;
    Node* objectNoTransactions = nullptr;

private:
    Controller* controller_ = nullptr;
};
