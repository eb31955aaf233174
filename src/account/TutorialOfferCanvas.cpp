/*
 * Runs the questionnaire page from its form to the credited reward. Template generates one
 * dropdown per question, and Awake collects them and sizes the answer list to match. Finish copies
 * the choices, refuses to go on while one is missing, and sends a request that carries the
 * account's token. Update polls for the response and passes it to HandleResponse, which credits
 * the coins and files the transaction prepared in Start. The balance changes only after the
 * backend has confirmed the completion.
 */
#include "account/TutorialOfferCanvas.h"

#include "core/Controller.h"
#include "core/PageFrame.h"
#include "core/WriteLabel.h"
#include "net/Intents.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

struct Question {
    const char* text;
    std::vector<std::string> answers;
};

std::vector<Question> Questions() {
    return {
        {"How did you find Quillmark?",
         {"A friend told me", "Social media", "An app store search", "An advertisement"}},
        {"What would you like to earn coins for?", {"Gift cards", "PayPal cash", "Game items", "Giveaways"}},
        {"Which offers do you enjoy most?",
         {"Playing games", "Answering surveys", "Watching videos", "Trying new apps"}},
        {"How much time would you like to spend earning each day?",
         {"A few minutes", "Up to half an hour", "An hour or more"}},
    };
}

// Unchecked 32-bit addition: a balance at the top wraps rather than being
// undefined behaviour.
std::int32_t Plus(std::int32_t a, std::int32_t b) {
    // Unsigned addition wraps by definition, whereas signed overflow would be undefined:
    // 2147483647 + 1 becomes 2147483648 as unsigned, and the cast back gives -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

std::unique_ptr<Node> TutorialOfferCanvas::Template() {
    auto root = PageFrame::Make("TutorialOfferCanvas");
    Node& body = PageFrame::Body(*root);
    body.AddChild(ui::Title("textTitle", "Tutorial offer"));

    Node& intro = body.AddChild(ui::Card("panelIntro"));
    intro.AddChild(ui::Text("textInfo",
                            "Tell us a little about how you want to use Quillmark. Answer every question and press "
                            "Finish to earn your first coins.",
                            16, Colors::DarkGrey, Align::Center));
    intro.AddChild(ui::Text("textReward", "Reward: ", 16, Colors::Primary, Align::Center, true))
        .AddComponent<WriteLabel>("tutorialOfferReward");

    Node& questions = body.AddChild(ui::Card("panelQuestions"));
    // The loop keeps the returned vector alive and takes its elements by non-const reference, so
    // the answer strings can be moved out instead of copied.
    for (Question& q : Questions()) {
        questions.AddChild(ui::Text("textQuestion", q.text, 16, Colors::Text, Align::Start, true));
        // The prompt takes index 0 and pushes the real answers to 1 and up: "A friend told me" is
        // option 1. CheckCompletion relies on this, since it treats 0 as unanswered.
        std::vector<std::string> options{"Choose an answer"};
        for (std::string& a : q.answers) options.push_back(std::move(a));
        // The dropdowns share one name on purpose: Awake gathers them with BindAll under exactly
        // this spelling.
        questions.AddChild(ui::MakeDropdown("dropwdown", std::move(options)));
    }

    body.AddChild(ui::MakeButton("buttonFinish", "Finish"));
    root->AddComponent<NETREK>();
    root->AddComponent<TutorialOfferCanvas>();
    return root;
}

void TutorialOfferCanvas::Awake() {
    controller_ = Controller::Find(engine());
    netrek = node().GetComponent<NETREK>();
    SV.emplace(StringValidator::For(engine().platform()));
    Node& root = node();
    dropwdown = ui::BindAll<Dropdown>(root, "dropwdown");
    // Sized from the dropdowns found, so index k means the same question in both lists, and each
    // one starts as unanswered.
    answers.assign(dropwdown.size(), 0);
    buttonFinish = ui::Bind<Node>(root, "buttonFinish");
    ui::OnClick(root, "buttonFinish", [this] { Finish(); });
}

// Prepares the transaction that a successful answer will file. Its id is built from the user id,
// so "42" gives "TUT_42" and the same account yields the same id each time. The date set here is
// replaced when the completion is confirmed.
void TutorialOfferCanvas::Start() {
    transaction.name = "Completed the Tutorial Offer";
    transaction.provider = "Quillmark";
    transaction.offerId = "quillmark_tutorialoffer";
    transaction.status = "1";
    if (controller_) {
        transaction.transactionId = "TUT_" + controller_->userId;
        transaction.payout = controller_->tutorialOfferReward;
        transaction.date = controller_->GetUnix();
    }
}

// The response is polled rather than delivered by a callback, so it is handled here, during the
// component's own update.
void TutorialOfferCanvas::Update() {
    if (!netrek) return;
    if (auto got = netrek->Take()) HandleResponse(*got);
}

void TutorialOfferCanvas::HandleResponse(const NETREK::Captured& got) {
    if (!controller_) return;
    Controller& c = *controller_;
    const std::string& code = got.record.code;
    if (code == "tutorialOfferFinished") {
        // Read once so that both totals and the message use the same number: with a reward of 50,
        // coins go from 100 to 150 and coinsEarned from 250 to 300.
        const std::int32_t reward = c.tutorialOfferReward;
        c.finishedTutorialOffer = 1;
        c.coins = Plus(c.coins, reward);
        c.coinsEarned = Plus(c.coinsEarned, reward);
        c.Save();
        transaction.date = c.GetUnix();
        c.AddTransaction(transaction);
        c.SaveTransactions();
        c.SwitchPage("home");
        c.DisplayMessage("Congratulations!", "You just earned " + std::to_string(reward) + " Coins. Keep it up!");
    } else if (code == "tutorialOfferAlreadyFinished") {
        // Written by the next save of the state.
        c.finishedTutorialOffer = 1;
        c.DisplayMessage("Error", "You already completed this Offer.");
    } else if (!code.empty()) {
        // Nothing to show; the button stays unusable until the page is left.
        engine().platform().log.Debug("Tutorial offer: unexpected status word \"" + code + "\"");
    }
}

void TutorialOfferCanvas::GetAnswers() {
    // Stops at the shorter list, but expects each bound dropdown pointer to be non-null.
    for (std::size_t k = 0; k < dropwdown.size() && k < answers.size(); ++k) answers[k] = dropwdown[k]->value;
}

bool TutorialOfferCanvas::CheckCompletion() const {
    // Looks at the copied answers, not at the dropdowns, so GetAnswers has to run first. An empty
    // list counts as complete.
    for (std::int32_t a : answers)
        if (a == 0) return false;
    return true;
}

void TutorialOfferCanvas::Finish() {
    GetAnswers();
    if (!CheckCompletion()) {
        if (controller_)
            controller_->DisplayMessage("Oops!", "Seems like some questions are not answered. Please check it out.");
        return;
    }
    // Disabled before the request goes out, so a second press cannot send another one while the
    // answer is pending.
    UpdateButton(buttonFinish, false, "Please wait...");
    if (netrek && controller_)
        Intents::Send(*netrek, Intents::EndpointUrl(engine().platform().settings), Intents::Id::FinishTutorialOffer,
                      Intents::FinishTutorialOffer(*SV, controller_->token));
}

void TutorialOfferCanvas::UpdateButton(Node* button, bool interactable, const std::string& text) {
    ui::SetButton(button, interactable, text);
}
