/*
 * Lets the user choose a referral code, sends it to the backend and records the result in the
 * Controller. Template builds the popup with its request runner, Awake binds the nodes, and
 * CheckReferralCode validates the input and sends it. Update polls for the answer and passes it to
 * HandleResponse, which changes the saved state only on success. The chosen code stays in a field
 * in between, because that is where the success branch takes it from.
 */
#include "rewards/CreateReferralCodeBanner.h"

#include "core/BannerController.h"
#include "core/Controller.h"
#include "core/PopupFrame.h"
#include "net/Intents.h"
#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

// The popup control and the request runner share the root with this component, since Awake fetches
// both from its own node.
std::unique_ptr<Node> CreateReferralCodeBanner::Template() {
    auto root = PopupFrame::Make("CreateReferralCodeBanner");
    Node& card = PopupFrame::Card(*root);
    card.AddChild(ui::Title("textTitle", "Create your referral code"));
    card.AddChild(ui::Text("textMessage",
                           "Choose a code of 3 to 15 English letters or digits. Share it: you earn for every new user "
                           "who applies it.",
                           16, Colors::DarkGrey, Align::Center));
    card.AddChild(ui::Text("textReferralCodeCaption", "Your code", 14, Colors::Muted));
    card.AddChild(ui::Input("inputReferralCode", "e.g. ANNA2024"));
    Node& row = card.AddChild(ui::Row("rowButtons"));
    row.AddChild(ui::OutlinedButton("buttonClose", "Cancel"));
    row.AddChild(ui::MakeButton("buttonCheckReferralCode", "Create")).As<Button>()->primary = true;
    root->AddComponent<BannerController>();
    root->AddComponent<NETREK>();
    root->AddComponent<CreateReferralCodeBanner>();
    return root;
}

void CreateReferralCodeBanner::Awake() {
    controller_ = Controller::Find(engine());
    banner_ = node().GetComponent<BannerController>();
    netrek = node().GetComponent<NETREK>();
    // CheckReferralCode dereferences SV unchecked, so it has to be filled before the button can be
    // pressed.
    SV.emplace(StringValidator::For(engine().platform()));
    inputReferralCode = ui::Bind<InputField>(node(), "inputReferralCode");
    ui::OnClick(node(), "buttonCheckReferralCode", [this] { CheckReferralCode(); });
    ui::OnClick(node(), "buttonClose", [this] { Close(); });
}

void CreateReferralCodeBanner::Close() {
    if (banner_) banner_->OnClose();
}

// The button stays usable while the answer is awaited: an answer lost to the
// network leaves the popup open to be confirmed again.
void CreateReferralCodeBanner::CheckReferralCode() {
    if (!controller_ || !netrek) return;
    // Stored in the field rather than a local variable, since it is needed again when the answer
    // arrives in a later Update. A missing input field counts as an empty code.
    referralCode = inputReferralCode ? inputReferralCode->text : "";
    // An invalid code ends here: the message is shown, the popup closes and no request is sent.
    if (!SV->VValid(referralCode, kMinLength, kMaxLength, kAllowed, "")) {
        controller_->DisplayMessage("Oops!", "Invalid code. English alphabet, 3-15 characters length.");
        Close();
        return;
    }
    // Returns without a result; the answer arrives through netrek and is taken in Update.
    Intents::Send(*netrek, Intents::EndpointUrl(engine().platform().settings), Intents::Id::CreateReferralCode,
                  Intents::CreateReferralCode(*SV, controller_->userId, referralCode, controller_->token));
}

void CreateReferralCodeBanner::Update() {
    if (!netrek) return;
    // Take yields nothing while no answer is there, so most calls end here without effect.
    if (auto got = netrek->Take()) HandleResponse(*got);
}

// Any other word leaves the popup open.
void CreateReferralCodeBanner::HandleResponse(const NETREK::Captured& got) {
    if (!controller_) return;
    Controller& c = *controller_;
    // This is the status word of the answer, not the referral code the user typed.
    const std::string& code = got.record.code;
    if (code == "codeCreationSuccess") {
        // Setting this flag also makes the referral tab swap its create panel for the dashboard on
        // its next Update.
        c.isReferralPartner = 1;
        c.referralCode = referralCode;
        // A code just created has no uses yet; the dashboard shows that
        // rather than the start values until its answer arrives.
        c.referredUsers = 0;
        c.referralEarnings = 0;
        // Called after all four fields are set, so the flag, the code and the two zeroed figures
        // are saved together.
        c.Save();
        c.DisplayMessage("Hooray!", "Referral Code created successfully.");
    } else if (code == "codeAlreadyExists") {
        c.DisplayMessage("Oops!", "That Referral Code already exists. Try with another one!");
    } else if (code == "alreadyReferralPartner") {
        // Only a message: the local partner flag and code are left as they were.
        c.DisplayMessage("Oops!", "You are already a referral partner.");
    } else {
        // Returns before Close, which is what keeps the popup open for an unknown word.
        return;
    }
    // Reached by the three known words, so a code that is already taken closes the popup too, and
    // another try starts from a new one.
    Close();
}
