/*
 * Runs the flow the details popups share. Awake finds the components and buttons, Start has the
 * editor fill its inputs, and Apply reads, checks, encodes and sends them through the editor's
 * overrides. Update then polls for the answer, and a success word writes the sent values into the
 * state and saves them. The editor's own members carry those values from Apply to Store.
 */
#include "account/DetailsEditor.h"

#include <fmt/format.h>

#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/PopupFrame.h"
#include "net/Intents.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

constexpr int kSendingDrawOrder = 110;

}  // namespace

std::unique_ptr<Node> DetailsEditor::MakeFrame(std::string name, std::string title) {
    auto root = PopupFrame::Make(std::move(name));
    PopupFrame::Card(*root).AddChild(ui::Title("textTitle", std::move(title)));
    root->AddComponent<BannerController>();
    root->AddComponent<NETREK>();
    return root;
}

// inputName must begin with "input", since its first five characters are cut off to name the
// caption.
InputField& DetailsEditor::AddField(Node& root, std::string caption, std::string inputName, std::string placeholder) {
    Node& card = PopupFrame::Card(root);
    // inputFirstName is captioned by textFirstNameCaption.
    const std::string what = inputName.substr(std::string_view("input").size());
    card.AddChild(ui::Text("text" + what + "Caption", std::move(caption), 14, Colors::Muted));
    return *card.AddChild(ui::Input(std::move(inputName), std::move(placeholder))).As<InputField>();
}

void DetailsEditor::AddButtons(Node& root) {
    Node& row = PopupFrame::Card(root).AddChild(ui::Row("rowButtons"));
    row.AddChild(ui::OutlinedButton("buttonDiscard", "Discard"));
    row.AddChild(ui::MakeButton("buttonApply", "Apply")).As<Button>()->primary = true;
}

// The editors use SV without testing it, so their own Awake has to call this one before anything
// else.
void DetailsEditor::Awake() {
    controller_ = Controller::Find(engine());
    scriptBannerController = node().GetComponent<BannerController>();
    netrek = node().GetComponent<NETREK>();
    SV.emplace(StringValidator::For(engine().platform()));
    Node& root = node();
    buttonApply = ui::Bind<Node>(root, "buttonApply");
    buttonDiscard = ui::Bind<Node>(root, "buttonDiscard");
    ui::OnClick(root, "buttonApply", [this] { Apply(); });
    ui::OnClick(root, "buttonDiscard", [this] {
        if (scriptBannerController) scriptBannerController->OnClose();
    });
}

// By now the editor's Awake has bound the inputs that Refresh writes to.
void DetailsEditor::Start() {
    if (controller_) Refresh();
}

std::string DetailsEditor::Decoded(std::string_view base64) const {
    auto text = SV->Base64Decode(base64);
    if (!text) {
        // Shown empty rather than as its raw letters; the reason never quotes the value.
        engine().platform().log.Debug(
            fmt::format("{}: a stored field is not Base64 ({})", TypeName(), text.error().message));
        return {};
    }
    return std::move(*text);
}

std::string DetailsEditor::Url() const {
    return Intents::EndpointUrl(engine().platform().settings);
}

// The order is fixed: the check needs the text as typed, and ToSentForm may replace it with
// Base64, whose letters would fail a check meant for digits.
void DetailsEditor::Apply() {
    if (!controller_ || !netrek) return;
    ReadInputs();
    if (!ValidateInfo()) {
        // A failed check closes the popup as well, so the typed text is dropped and the message
        // stands alone.
        if (scriptBannerController) scriptBannerController->OnClose();
        controller_->DisplayMessage("Oops!", std::string(InvalidMessage()));
        return;
    }
    ToSentForm();
    // Over any message popup opened while the answer is awaited.
    node().drawOrder = kSendingDrawOrder;
    UpdateButton(buttonApply, false, "Please wait...");
    // With both buttons off, a second Apply cannot overwrite the values that are waiting for
    // confirmation.
    UpdateButton(buttonDiscard, false, "");
    Send();
}

void DetailsEditor::Update() {
    if (!netrek) return;
    if (auto got = netrek->Take()) HandleResponse(*got);
}

// Any other answer leaves the popup waiting with its buttons unusable.
void DetailsEditor::HandleResponse(const NETREK::Captured& got) {
    if (!controller_ || got.record.code != SuccessWord()) return;
    if (scriptBannerController) scriptBannerController->OnClose();
    // Store takes the texts read by Apply, so typing during the wait does not reach the state. It
    // still runs on this object after OnClose, which must therefore not destroy the popup at once.
    Store(*controller_);
    controller_->Save();
    controller_->DisplayMessage("Hooray!", std::string(SuccessMessage()));
}

void DetailsEditor::UpdateButton(Node* button, bool interactable, const std::string& text) {
    ui::SetButton(button, interactable, text);
}
