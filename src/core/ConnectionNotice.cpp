/*
 * Shows or hides a warning strip on a page by polling the shared connection state each frame.
 * AddTo prepares the page while its tree is being built; Awake then finds the strip's nodes and
 * the state object, which sits on the application object and not on the page.
 */
#include "core/ConnectionNotice.h"

#include "core/Controller.h"
#include "net/ConnectionState.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Bind.h"
#include "platform/ui/Builder.h"

namespace {

// White on a deep red: 7:1, and unlike any state colour the pages use.
constexpr Color kNoticeBackground{0.63f, 0.12f, 0.12f, 1};

}  // namespace

void ConnectionNotice::AddTo(Node& pageRoot) {
    Style s;
    s.background = kNoticeBackground;
    s.padding = 6;
    s.pinned = true;
    auto panel = ui::Panel("panelConnectionNotice", s);
    panel->visible = false;
    // The label is hidden as well as its panel, and Update switches the two together.
    panel->AddChild(ui::Text("textConnectionNotice", "No connection to the server", 14, Colors::White, Align::Center))
        .visible = false;
    pageRoot.AddChild(std::move(panel));
    pageRoot.AddComponent<ConnectionNotice>();
}

void ConnectionNotice::Awake() {
    panelConnectionNotice_ = ui::Bind<Node>(node(), "panelConnectionNotice");
    textConnectionNotice_ = ui::Bind<Node>(node(), "textConnectionNotice");
    if (ConnectionState* state = ConnectionState::Find(engine(), Controller::kTag))
        state_ = Weak<ConnectionState>(*state);
}

void ConnectionNotice::Update() {
    const ConnectionState* state = state_.get();
    // Without a state object, whether never found or since destroyed, the notice stays hidden.
    const bool shown = state && state->down();
    if (panelConnectionNotice_) panelConnectionNotice_->visible = shown;
    if (textConnectionNotice_) textConnectionNotice_->visible = shown;
}
