/*
 * Runs a popup that takes a code from the input field to a sent request and waits for its answer.
 * MakeFrame builds the nodes, Awake binds them, and Action checks the code and passes it to the
 * derived popup's Send. Update polls the request runner and hands the answer to Outcome, which
 * decides whether the popup closes. A refused or invalid code shows a message and closes the popup
 * without sending.
 */
#include "rewards/CodeBanner.h"

#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/PopupFrame.h"
#include "net/Intents.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

// The node names used here are the ones Awake binds, so they must change together. The derived
// popup adds its own component to the returned root, next to the two Awake fetches from it.
std::unique_ptr<Node> CodeBanner::MakeFrame(std::string name, std::string title, std::string message) {
    auto root = PopupFrame::Make(std::move(name));
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Title("textTitle", std::move(title)));
    card.AddChild(ui::Text("textMessage", std::move(message), 16, Colors::DarkGrey, Align::Center));
    card.AddChild(ui::Text("textCodeCaption", "Code", 14, Colors::Muted));
    card.AddChild(ui::Input("inputCode", "Enter the code"));
    Node& row = card.AddChild(ui::Row("rowButtons"));
    row.AddChild(ui::OutlinedButton("buttonClose", "Cancel"));
    // The send button's label has a name of its own: the popup rewrites it.
    auto send = std::make_unique<Node>("buttonSend");
    Button& button = send->SetWidget<Button>();
    button.tint = Colors::Primary;
    button.primary = true;
    send->style.rounding = 10;
    send->AddChild(ui::Text("textButtonSend", kSendLabel, 16, Colors::OnPrimary, Align::Center, true));
    row.AddChild(std::move(send));
    root->AddComponent<BannerController>();
    root->AddComponent<NETREK>();
    return root;
}

void CodeBanner::Awake() {
    controller_ = Controller::Find(engine());
    banner_ = node().GetComponent<BannerController>();
    netrek = node().GetComponent<NETREK>();
    // Action dereferences SV without a check, so Awake has to run before the first click.
    SV.emplace(StringValidator::For(engine().platform()));
    inputCode = ui::Bind<InputField>(node(), "inputCode");
    buttonSend = ui::Bind<Button>(node(), "buttonSend");
    textButtonSend = ui::Bind<Label>(node(), "textButtonSend");
    ui::OnClick(node(), "buttonSend", [this] { Action(); });
    ui::OnClick(node(), "buttonClose", [this] { Remove(); });
}

std::string CodeBanner::Url() const {
    return Intents::EndpointUrl(engine().platform().settings);
}

void CodeBanner::Remove() {
    if (banner_) banner_->OnClose();
}

void CodeBanner::Action() {
    if (!controller_ || !netrek) return;
    // A copy, so the text that was checked is exactly the text that is sent.
    const std::string code = inputCode ? inputCode->text : "";
    // Asked before the code is looked at, so a refusal wins even when the code is invalid too.
    if (auto refusal = Precheck(*controller_)) {
        controller_->DisplayMessage("Oops!", *refusal);
        Remove();
        return;
    }
    if (!SV->VValid(code, kMinLength, kMaxLength, kAllowed, "")) {
        controller_->DisplayMessage("Oops!", std::string(InvalidMessage()));
        Remove();
        return;
    }
    // Made unusable before sending, so a second press cannot start another request while this one
    // is awaited.
    if (buttonSend) buttonSend->usable = false;
    if (textButtonSend) textButtonSend->text = kWaitLabel;
    Send(*controller_, code);
}

// Another word leaves the popup waiting with its button unusable.
void CodeBanner::Update() {
    if (!netrek || !controller_) return;
    // Take is tried on each Update and yields nothing until there is an answer to handle.
    if (auto got = netrek->Take())
        if (Outcome(*controller_, got->record)) Remove();
}
