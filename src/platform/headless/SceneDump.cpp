/*
 * Serialises live engine nodes to compact JSON through one recursive writer, WriteNode, which both
 * entry points share. Scene wraps it in an envelope with the frame count, clock, page name, newest
 * page and menu roots and open popups, while Subtree writes a single node. The engine is only
 * read, so a dump does not disturb the script. Each call owns its buffer and copies the result out
 * before the buffer goes away.
 */
#include "platform/headless/SceneDump.h"

#include <cmath>

#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/Platform.h"
#include "platform/engine/Engine.h"
#include "platform/headless/NodeText.h"
#include "platform/headless/ScenePath.h"

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The length is passed explicitly, so the view needs no terminating null; the writer adds quotes
// and escapes.
void String(JsonWriter& w, std::string_view s) { w.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); }

// Widget fields are floats: print the shortest text that reads back as the same
// float (0.46, not 0.46000000834465027). JSON has no NaN or infinity: null.
void Number(JsonWriter& w, float value) {
    if (!std::isfinite(value)) {
        w.Null();
        return;
    }
    std::string text = fmt::format("{}", value);
    // RawValue copies the digits unquoted; going through the writer's own double output would
    // bring back the long form.
    w.RawValue(text.data(), text.size(), rapidjson::kNumberType);
}

void ColorArray(JsonWriter& w, const Color& c) {
    w.StartArray();
    Number(w, c.r);
    Number(w, c.g);
    Number(w, c.b);
    Number(w, c.a);
    w.EndArray();
}

// Writes the node, then its children depth-first. The writer needs exactly one value after each
// Key, so every branch that writes a key must also write a value, null included. The node itself
// is not checked for pending destruction: callers pass nodes that ScenePath has already filtered.
void WriteNode(JsonWriter& w, const Engine& engine, Node& node) {
    w.StartObject();
    w.Key("name");
    String(w, node.name());
    w.Key("kind");
    w.String(node.widget() ? WidgetKindName(node.widget()->kind()) : "node");
    w.Key("visible");
    w.Bool(node.visible);
    if (auto text = headless::PrintableText(node)) {
        w.Key("text");
        String(w, *text);
    }
    // At most one branch runs, the first widget type that matches, so a node gets the members of
    // one kind only.
    if (auto* b = node.As<Button>()) {
        w.Key("usable");
        w.Bool(b->usable);
        w.Key("color");
        ColorArray(w, b->tint);
    } else if (auto* f = node.As<InputField>()) {
        w.Key("usable");
        w.Bool(f->usable);
    } else if (auto* l = node.As<Label>()) {
        w.Key("color");
        ColorArray(w, l->color);
    } else if (auto* p = node.As<Picture>()) {
        w.Key("color");
        ColorArray(w, p->tint);
        w.Key("image");
        if (p->image) {
            w.StartArray();
            w.Int(p->image->width);
            w.Int(p->image->height);
            w.EndArray();
        } else {
            w.Null();
        }
    } else if (auto* g = node.As<OpacityGroup>()) {
        w.Key("alpha");
        Number(w, g->alpha);
    } else if (auto* d = node.As<Dropdown>()) {
        w.Key("value");
        w.Int(d->value);
        w.Key("options");
        w.StartArray();
        for (auto& o : d->options) String(w, o);
        w.EndArray();
    } else if (auto* t = node.As<Toggle>()) {
        w.Key("value");
        w.Bool(t->isOn);
    } else if (auto* s = node.As<Scrollbar>()) {
        w.Key("value");
        Number(w, s->value);
    }
    if (node.scale != Node::Scale{}) {
        w.Key("scale");
        w.StartArray();
        Number(w, node.scale.x);
        Number(w, node.scale.y);
        w.EndArray();
    }
    w.Key("children");
    w.StartArray();
    // Skipping a pending child drops its whole subtree, so deeper nodes need no look at their
    // ancestors.
    for (auto& child : node.children())
        if (!engine.IsDestroyPending(*child)) WriteNode(w, engine, *child);
    w.EndArray();
    w.EndObject();
}

void NodeOrNull(JsonWriter& w, const Engine& engine, Node* node) {
    if (node)
        WriteNode(w, engine, *node);
    else
        w.Null();
}

}  // namespace

std::string SceneDump::Scene(const Engine& engine, const std::optional<std::string>& pageName) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("frame");
    w.Uint64(engine.frameCount());
    w.Key("unix");
    w.Int(engine.platform().clock.UnixSeconds());
    w.Key("page");
    // The name comes from the caller and the node below from the engine, so either may be null
    // without the other.
    if (pageName)
        String(w, *pageName);
    else
        w.Null();
    w.Key("page_node");
    NodeOrNull(w, engine, ScenePath::NewestRoot(engine, Layer::Page));
    w.Key("popups");
    w.StartArray();
    for (Node* popup : ScenePath::OpenPopups(engine)) WriteNode(w, engine, *popup);
    w.EndArray();
    w.Key("menu");
    NodeOrNull(w, engine, ScenePath::NewestRoot(engine, Layer::Menu));
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string SceneDump::Subtree(const Engine& engine, Node& node) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    WriteNode(w, engine, node);
    return std::string(buffer.GetString(), buffer.GetSize());
}
