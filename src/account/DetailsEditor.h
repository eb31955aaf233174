#pragma once
// The shared flow of the four details editors: read the inputs, check them,
// send the change, and on the backend's confirmation write the sent values
// into the state and save it. Each editor is its own popup class; this base
// holds what they do alike so their validation and wire forms stay the only
// difference between them.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/NETREK.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"

class BannerController;
class Controller;
class Node;
struct InputField;

class DetailsEditor : public Component {
public:
    // The shared handles; an editor's own Awake calls it first, then binds its inputs.
    void Awake() override;
    void Start() override;
    void Update() override;

    // Fills the inputs from the state; runs on the popup's first frame.
    virtual void Refresh() = 0;
    void Apply();
    virtual bool ValidateInfo() = 0;
    // Builds and sends the request.
    virtual void Send() = 0;
    // Sets a button's usability and the text of its label (its first child).
    static void UpdateButton(Node* button, bool interactable, const std::string& text);

    BannerController* scriptBannerController = nullptr;
    std::optional<StringValidator> SV;
    NETREK* netrek = nullptr;
    Node* buttonApply = nullptr;  // button nodes: UpdateButton also writes their labels
    Node* buttonDiscard = nullptr;

    // --- template pieces shared by the editors ---
    // A popup root with its runner and popup control and a title; the
    // editor adds its fields to the card, then AddButtons().
    static std::unique_ptr<Node> MakeFrame(std::string name, std::string title);
    // A caption over an input field, in the frame's card.
    static InputField& AddField(Node& root, std::string caption, std::string inputName, std::string placeholder);
    static void AddButtons(Node& root);

protected:
    // Step 1 of Apply: the inputs into the editor's texts.
    virtual void ReadInputs() = 0;
    // After a passed check: the texts the state keeps encoded become Base64.
    virtual void ToSentForm() {}
    // On the success word: the sent values into the state.
    virtual void Store(Controller& controller) = 0;
    virtual std::string_view InvalidMessage() const = 0;
    virtual std::string_view SuccessWord() const = 0;
    virtual std::string_view SuccessMessage() const = 0;

    // The text a stored Base64 field holds; empty when it is not Base64.
    std::string Decoded(std::string_view base64) const;
    std::string Url() const;

    Controller* controller_ = nullptr;  // lives for the whole run

private:
    void HandleResponse(const NETREK::Captured& got);
};
