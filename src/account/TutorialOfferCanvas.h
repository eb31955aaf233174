#pragma once
// The tutorial offer page: a short questionnaire whose completion the backend
// rewards once per account with `tutorialOfferReward` coins. The answers stay
// on the device; only the finish is sent.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/OfferClass.h"
#include "net/NETREK.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"

class Controller;
class Node;
struct Dropdown;

class TutorialOfferCanvas final : public Component {
    QM_COMPONENT(TutorialOfferCanvas)

public:
    static std::unique_ptr<Node> Template();

    void Awake() override;
    void Start() override;
    void Update() override;

    void GetAnswers();
    bool CheckCompletion() const;
    void Finish();
    static void UpdateButton(Node* button, bool interactable, const std::string& text);

    Node* buttonFinish = nullptr;
    std::vector<Dropdown*> dropwdown;   // one per question, in order
    std::vector<std::int32_t> answers;  // chosen option per question; 0 is unanswered
    OfferClass::Transaction transaction;

    std::optional<StringValidator> SV;
    NETREK* netrek = nullptr;

private:
    void HandleResponse(const NETREK::Captured& got);

    Controller* controller_ = nullptr;  // lives for the whole run
};
