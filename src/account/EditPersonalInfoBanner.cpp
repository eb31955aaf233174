/*
 * Edits the names and the phone number within the flow of DetailsEditor. The names stay plain
 * text, while the phone number is Base64 in the state and in the request and readable only in the
 * input. Refresh decodes it and ToSentForm encodes it again, so those two have to stay a pair.
 */
#include "account/EditPersonalInfoBanner.h"

#include "core/Controller.h"
#include "net/Intents.h"
#include "net/NETREK.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"

namespace {

// The English letters and š, đ, č, ć, ž, in both cases; no space, hyphen or apostrophe.
constexpr std::string_view kNameLetters = "qwertzuiopšđasdfghjklčćžyxcvbnmQWERTZUIOPŠĐASDFGHJKLČĆŽYXCVBNM";
// Ends with a space, which is allowed too. "+1 (555) 010-0199" uses only these characters, while
// an extension written with "x" does not.
constexpr std::string_view kPhoneCharacters = "1234567890+-().#, ";

}  // namespace

std::unique_ptr<Node> EditPersonalInfoBanner::Template() {
    auto root = MakeFrame("EditPersonalInfoBanner", "Personal info");
    AddField(*root, "First name", "inputFirstName", "First name");
    AddField(*root, "Last name", "inputLastName", "Last name");
    // The account's address is changed nowhere in the app.
    AddField(*root, "E-mail address", "inputEmail", "E-mail address").usable = false;
    AddField(*root, "Phone number", "inputPhoneNumber", "Phone number");
    AddButtons(*root);
    root->AddComponent<EditPersonalInfoBanner>();
    return root;
}

void EditPersonalInfoBanner::Awake() {
    DetailsEditor::Awake();
    inputFirstName = ui::Bind<InputField>(node(), "inputFirstName");
    inputLastName = ui::Bind<InputField>(node(), "inputLastName");
    inputEmail = ui::Bind<InputField>(node(), "inputEmail");
    inputPhoneNumber = ui::Bind<InputField>(node(), "inputPhoneNumber");
}

// Only the phone number is decoded; the other three are kept as plain text.
void EditPersonalInfoBanner::Refresh() {
    if (!controller_) return;
    if (inputFirstName) inputFirstName->text = controller_->firstName;
    if (inputLastName) inputLastName->text = controller_->lastName;
    if (inputEmail) inputEmail->text = controller_->email;
    if (inputPhoneNumber) inputPhoneNumber->text = Decoded(controller_->phoneNumber);
}

void EditPersonalInfoBanner::ReadInputs() {
    firstName = inputFirstName ? inputFirstName->text : "";
    lastName = inputLastName ? inputLastName->text : "";
    email = inputEmail ? inputEmail->text : "";
    phoneNumber = inputPhoneNumber ? inputPhoneNumber->text : "";
}

// The phone number has a minimum length of 0, so it may be left out, while both names need at
// least 2. The e-mail address is not checked, as its field cannot be edited.
bool EditPersonalInfoBanner::ValidateInfo() {
    return SV->VValid(firstName, 2, 30, kNameLetters, "") && SV->VValid(lastName, 2, 30, kNameLetters, "") &&
           SV->VValid(phoneNumber, 0, 30, kPhoneCharacters, "");
}

// "+1 555" becomes "KzEgNTU1". Its letters are not in kPhoneCharacters, so this must not run
// before the check.
void EditPersonalInfoBanner::ToSentForm() {
    phoneNumber = SV->Base64Encode(phoneNumber);
}

void EditPersonalInfoBanner::Send() {
    Intents::Send(*netrek, Url(), Intents::Id::UpdateProfilePersonal,
                  Intents::UpdateProfilePersonal(*SV, controller_->token, firstName, lastName, phoneNumber));
}

// phoneNumber is already Base64 here, the form that Refresh expects to find.
void EditPersonalInfoBanner::Store(Controller& controller) {
    controller.firstName = firstName;
    controller.lastName = lastName;
    controller.phoneNumber = phoneNumber;
}

// One message serves all three checks, so it does not say which field failed.
std::string_view EditPersonalInfoBanner::InvalidMessage() const {
    return "Some info is invalid. Only letters from english alphabet are allowed.";
}
