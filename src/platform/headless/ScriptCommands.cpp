/*
 * Executes one parsed script command against the running engine. Run looks the verb up in a table
 * and calls its handler, which reads its arguments from the command in order, acts through host_
 * and returns either success or a message. Input commands go through InputTarget, which first runs
 * pending creation steps, while reading and checking commands use Target and leave the engine as
 * it is. Time passes only in the frame and wait commands, which drive host_.frames. The optional
 * parts of host_ (state reader, router, record of opened addresses, virtual clock) are tested
 * before use.
 */
#include "platform/headless/ScriptCommands.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ostream>

#include <fmt/format.h>

#include "platform/device/OpenedAddresses.h"
#include "platform/engine/Engine.h"
#include "platform/headless/FrameDriver.h"
#include "platform/headless/NodeText.h"
#include "platform/headless/SceneDump.h"
#include "platform/headless/ScenePath.h"
#include "platform/headless/ScriptCommand.h"
#include "platform/headless/ScriptRunner.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Used by WaitFor when the script gives no time-out.
constexpr double kDefaultWaitForSeconds = 10;
// Longer waits are typing mistakes; the bound keeps 60 × SECONDS in range.
constexpr double kMaxSeconds = 1'000'000;

// One row of the command table. The verb must equal ScriptCommand::verb() exactly, so two-word
// commands are listed with a single space, as in "expect text".
struct Entry {
    std::string_view verb;
    std::string_view usage;
    Result<void> (ScriptCommands::*run)(ScriptCommand&);
};

// Accepts the text only if the number uses all of it: "12" passes, while "12x", " 12", an empty
// text and a value too large for T fail. On failure out is not meant to be used.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

Result<double> ParseSeconds(std::string_view text) {
    double seconds = 0;
    // from_chars also reads "inf" and "nan" as doubles. The isfinite test is needed for NaN, since
    // both range comparisons are false for it.
    if (!ParseWhole(text, seconds) || !std::isfinite(seconds) || seconds < 0 || seconds > kMaxSeconds)
        return Fail(fmt::format("bad number of seconds \"{}\"", text));
    return seconds;
}

std::string KindOf(const Node& node) { return node.widget() ? WidgetKindName(node.widget()->kind()) : "node"; }

// Looks at the whole chain of ancestors, unlike the node's own flag that a dump shows. WaitFor
// uses the "hidden" message as the reason for its time-out.
Result<void> Visible(const Node& node) {
    if (!node.ActiveInHierarchy()) return Fail("hidden");
    return {};
}

// The cast is needed because the clock counts in whole ticks while scripts may give fractions such
// as 0.5. The steady clock keeps deadlines unaffected by changes to the system time.
SteadyClock::time_point After(double seconds) {
    return SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

Result<void> ScriptCommands::Run(ScriptCommand& command) {
    // clang-format off
    static constexpr std::array kCommands{
        Entry{"frames",          "frames N",                &ScriptCommands::Frames},
        Entry{"wait",            "wait SECONDS",            &ScriptCommands::Wait},
        Entry{"wait-for",        "wait-for PATH [SECONDS]", &ScriptCommands::WaitFor},
        Entry{"press",           "press PATH",              &ScriptCommands::Press},
        Entry{"type",            "type PATH TEXT",          &ScriptCommands::Type},
        Entry{"select",          "select PATH INDEX",       &ScriptCommands::Select},
        Entry{"toggle",          "toggle PATH on|off",      &ScriptCommands::SetToggle},
        Entry{"back",            "back",                    &ScriptCommands::Back},
        Entry{"page",            "page",                    &ScriptCommands::Page},
        Entry{"state",           "state FIELD",             &ScriptCommands::State},
        Entry{"dump",            "dump [PATH]",             &ScriptCommands::Dump},
        Entry{"screenshot",      "screenshot PNG",          &ScriptCommands::Screenshot},
        Entry{"switch",          "switch PAGE",             &ScriptCommands::Switch},
        Entry{"opened",          "opened",                  &ScriptCommands::Opened},
        Entry{"expect page",     "expect page NAME",        &ScriptCommands::ExpectPage},
        Entry{"expect text",     "expect text PATH TEXT",   &ScriptCommands::ExpectText},
        Entry{"expect visible",  "expect visible PATH",     &ScriptCommands::ExpectVisible},
        Entry{"expect hidden",   "expect hidden PATH",      &ScriptCommands::ExpectHidden},
        Entry{"expect usable",   "expect usable PATH",      &ScriptCommands::ExpectUsable},
        Entry{"expect unusable", "expect unusable PATH",    &ScriptCommands::ExpectUnusable},
        Entry{"expect state",    "expect state FIELD VALUE", &ScriptCommands::ExpectState},
        Entry{"expect opened",   "expect opened ADDRESS",   &ScriptCommands::ExpectOpened},
    };
    // clang-format on
    for (const Entry& e : kCommands) {
        // The whole verb is compared, so "wait" never selects "wait-for", whatever the order of
        // the rows.
        if (e.verb != command.verb()) continue;
        // Set before the handler runs, because Usage() and End() build their messages from it.
        usage_ = e.usage;
        return (this->*e.run)(command);
    }
    return Fail(fmt::format("unknown command \"{}\"", command.verb()));
}

// --- arguments ---------------------------------------------------------------

Result<void> ScriptCommands::Usage() const { return Fail(fmt::format("usage: {}", usage_)); }

// A missing word is reported as the usage line of the current command, so handlers just pass the
// error on.
Result<std::string> ScriptCommands::Word(ScriptCommand& c) const {
    if (auto word = c.NextWord()) return *word;
    return std::unexpected(Usage().error());
}

// Handlers that take no free text call this before they act, so a line with surplus words changes
// nothing in the scene through its action. Trailing blanks are accepted.
Result<void> ScriptCommands::End(ScriptCommand& c) const {
    if (c.AtEnd()) return {};
    return Fail(fmt::format("unexpected \"{}\"; usage: {}", c.NextWord().value_or(""), usage_));
}

Result<Node*> ScriptCommands::InputTarget(ScriptCommand& c) {
    // Input arrives between two frames, after the creation steps of the
    // components made in the last one, as on the window.
    host_.engine.RunPendingStarts();
    return Target(c);
}

// Takes exactly one word as the path and resolves it at once. The rest of the line stays unread,
// for the caller to take with Word or Rest or to close with End.
Result<Node*> ScriptCommands::Target(ScriptCommand& c) const {
    auto text = Word(c);
    if (!text) return std::unexpected(text.error());
    auto path = ScenePath::Parse(*text);
    if (!path) return std::unexpected(path.error());
    return path->Resolve(host_.engine);
}

Result<std::string> ScriptCommands::ReadField(std::string_view field) const {
    // Tested before the state reader is consulted, so neither `state` nor `expect state` can print
    // this field, and the answer is the same with or without a reader.
    if (field == "token") return Fail("the token is never shown");
    if (!host_.readState) return Fail("no controller state here");
    auto value = host_.readState(field);
    if (!value) return Fail(fmt::format("unknown state field \"{}\"", field));
    return *value;
}

// Flushed per line, so whoever reads the output has each answer before the next command starts.
void ScriptCommands::Print(std::string_view line) { host_.out << line << '\n' << std::flush; }

// --- frames ------------------------------------------------------------------

Result<void> ScriptCommands::RunFrames(long long count, bool paced) {
    // The quit test comes before each frame, so i is the number of frames completed: closing
    // during the third of ten reports 3 of 10. A count of 0 succeeds without a frame.
    for (long long i = 0; i < count; ++i) {
        if (host_.frames.QuitRequested()) return Fail(fmt::format("window closed after {} of {} frames", i, count));
        host_.frames.RunFrame(paced);
    }
    return {};
}

Result<void> ScriptCommands::Frames(ScriptCommand& c) {
    auto word = Word(c);
    if (!word) return std::unexpected(word.error());
    long long count = 0;
    if (!ParseWhole(*word, count) || count < 0) return Fail(fmt::format("bad frame count \"{}\"", *word));
    if (auto end = End(c); !end) return end;
    // Paced, so 120 frames take about two seconds or more of real time.
    return RunFrames(count, true);
}

Result<void> ScriptCommands::Wait(ScriptCommand& c) {
    auto word = Word(c);
    if (!word) return std::unexpected(word.error());
    auto seconds = ParseSeconds(*word);
    if (!seconds) return std::unexpected(seconds.error());
    if (auto end = End(c); !end) return end;
    // Virtual time: the frames are the time, so they need no pacing.
    if (host_.virtualClock) return RunFrames(std::llround(*seconds * 60), false);
    const auto deadline = After(*seconds);
    // Without a virtual clock the number of frames depends on the machine. The deadline is tested
    // between frames, so the last one may end a little after it; 0 seconds runs none.
    while (SteadyClock::now() < deadline) {
        if (host_.frames.QuitRequested()) return Fail("window closed");
        host_.frames.RunFrame(true);
    }
    return {};
}

Result<void> ScriptCommands::WaitFor(ScriptCommand& c) {
    auto text = Word(c);
    if (!text) return std::unexpected(text.error());
    // Parsed once, before waiting: a path with bad syntax fails immediately, while one that names
    // no node yet is tried again every frame.
    auto path = ScenePath::Parse(*text);
    if (!path) return std::unexpected(path.error());
    double timeout = kDefaultWaitForSeconds;
    if (auto word = c.NextWord()) {
        auto seconds = ParseSeconds(*word);
        if (!seconds) return std::unexpected(seconds.error());
        timeout = *seconds;
    }
    if (auto end = End(c); !end) return end;

    // The time-out is real time even under a virtual clock: it bounds how long
    // the script waits for real exchanges.
    const auto deadline = After(timeout);
    for (;;) {
        // Resolved anew on each round, since a frame may create, destroy or replace nodes and an
        // earlier pointer could dangle.
        auto node = path->Resolve(host_.engine);
        // A missing node and a hidden one both count as not seen yet. The latest reason is kept
        // for the time-out message, for example "not visible after 10 s: hidden".
        Result<void> seen = node ? Visible(**node) : Result<void>(std::unexpected(node.error()));
        if (seen) {
            // One frame more: a page that has just appeared has run its
            // creation step and its first frame when the script goes on.
            host_.frames.RunFrame(true);
            return {};
        }
        // Tested after looking, so a time-out of 0 still checks the scene once.
        if (SteadyClock::now() >= deadline)
            return Fail(fmt::format("not visible after {} s: {}", timeout, seen.error().message));
        if (host_.frames.QuitRequested()) return Fail("window closed");
        host_.frames.RunFrame(true);
    }
}

// --- input -------------------------------------------------------------------

Result<void> ScriptCommands::Press(ScriptCommand& c) {
    auto node = InputTarget(c);
    if (!node) return std::unexpected(node.error());
    if (auto end = End(c); !end) return end;
    // The checks run from the general to the particular: right kind of widget, then visible, then
    // usable. The first that fails names the reason, and the button's handlers run only if all
    // pass.
    auto* button = (*node)->As<Button>();
    if (!button) return Fail(fmt::format("not a button ({})", KindOf(**node)));
    if (auto seen = Visible(**node); !seen) return seen;
    if (!button->usable) return Fail("unusable");
    // Handlers run inside this call and may change the scene, so the node and button are not
    // touched afterwards.
    button->onClick.Invoke();
    return {};
}

Result<void> ScriptCommands::Type(ScriptCommand& c) {
    auto node = InputTarget(c);
    if (!node) return std::unexpected(node.error());
    // Read before any check of the widget, as MaskRestInEcho needs the start that Rest() records.
    // There is no End() here because the text takes all that is left, and an absent text empties
    // the field.
    std::string text = c.Rest();
    auto* field = (*node)->As<InputField>();
    if (!field) return Fail(fmt::format("not an input field ({})", KindOf(**node)));
    // Comes before the remaining checks, so that a "hidden" or "unusable" failure already echoes
    // stars.
    if (field->password) c.MaskRestInEcho();
    if (auto seen = Visible(**node); !seen) return seen;
    if (!field->usable) return Fail("unusable");
    field->UserEdit(std::move(text));
    return {};
}

Result<void> ScriptCommands::Select(ScriptCommand& c) {
    auto node = InputTarget(c);
    if (!node) return std::unexpected(node.error());
    auto word = Word(c);
    if (!word) return std::unexpected(word.error());
    if (auto end = End(c); !end) return end;
    auto* dropdown = (*node)->As<Dropdown>();
    if (!dropdown) return Fail(fmt::format("not a dropdown ({})", KindOf(**node)));
    if (auto seen = Visible(**node); !seen) return seen;
    long long index = -1;
    // Indices count from 0: with three options 0 to 2 are accepted, and "3" fails with `no option
    // "3": 3 options`.
    if (!ParseWhole(*word, index) || index < 0 || index >= static_cast<long long>(dropdown->options.size()))
        return Fail(fmt::format("no option \"{}\": {} option{}", *word, dropdown->options.size(),
                                dropdown->options.size() == 1 ? "" : "s"));
    dropdown->UserSelect(static_cast<int>(index));
    return {};
}

Result<void> ScriptCommands::SetToggle(ScriptCommand& c) {
    auto node = InputTarget(c);
    if (!node) return std::unexpected(node.error());
    auto word = Word(c);
    if (!word) return std::unexpected(word.error());
    if (auto end = End(c); !end) return end;
    // Only the two exact words are accepted; anything else gets the usage line.
    if (*word != "on" && *word != "off") return Usage();
    auto* toggle = (*node)->As<Toggle>();
    if (!toggle) return Fail(fmt::format("not a toggle ({})", KindOf(**node)));
    if (auto seen = Visible(**node); !seen) return seen;
    // Sets a state and does not flip it, so `toggle PATH on` ends with the same request whatever
    // the toggle showed before.
    toggle->UserSet(*word == "on");
    return {};
}

Result<void> ScriptCommands::Back(ScriptCommand& c) {
    if (auto end = End(c); !end) return end;
    // The key goes to the engine as a whole and not to a node, so there is no path to resolve and
    // no visibility to check.
    host_.engine.PressBackKey();
    return {};
}

Result<void> ScriptCommands::Switch(ScriptCommand& c) {
    auto page = Word(c);
    if (!page) return std::unexpected(page.error());
    if (auto end = End(c); !end) return end;
    // Tested before the pending starts run, so a host without a router leaves the engine
    // untouched.
    if (!host_.switchPage) return Fail("no router here");
    // As a button press: after the creation steps of the last frame's components.
    host_.engine.RunPendingStarts();
    host_.switchPage(*page);
    return {};
}

// --- reading -----------------------------------------------------------------

Result<void> ScriptCommands::Page(ScriptCommand& c) {
    if (auto end = End(c); !end) return end;
    // Fails where the host has no state reader, while Dump writes null for the page name in that
    // case.
    auto name = ReadField("page");
    if (!name) return std::unexpected(name.error());
    Print(fmt::format("page {}", *name));
    return {};
}

Result<void> ScriptCommands::State(ScriptCommand& c) {
    auto field = Word(c);
    if (!field) return std::unexpected(field.error());
    if (auto end = End(c); !end) return end;
    auto value = ReadField(*field);
    if (!value) return std::unexpected(value.error());
    Print(fmt::format("state {} {}", *field, *value));
    return {};
}

Result<void> ScriptCommands::Dump(ScriptCommand& c) {
    // The path is optional, so the end is tested first; Target would answer a missing word with a
    // usage error.
    if (c.AtEnd()) {
        std::optional<std::string> page;
        // Calls the reader directly and not through ReadField, because a missing reader or name is
        // no error for a dump.
        if (host_.readState) page = host_.readState("page");
        Print(SceneDump::Scene(host_.engine, page));
        return {};
    }
    auto node = Target(c);
    if (!node) return std::unexpected(node.error());
    if (auto end = End(c); !end) return end;
    Print(SceneDump::Subtree(host_.engine, **node));
    return {};
}

Result<void> ScriptCommands::Screenshot(ScriptCommand& c) {
    auto file = Word(c);
    if (!file) return std::unexpected(file.error());
    if (auto end = End(c); !end) return end;
    // The driver decides whether a picture is possible; its error, such as the headless "no
    // window", becomes the command's result.
    return host_.frames.Screenshot(*file);
}

Result<void> ScriptCommands::Opened(ScriptCommand& c) {
    if (auto end = End(c); !end) return end;
    if (!host_.opened) return Fail("nothing records opened addresses here");
    // Takes the addresses out of the record and prints one line for each, or "opened none", so the
    // command always gives at least one line of output.
    std::vector<std::string> opened = host_.opened->TakeNew();
    if (opened.empty()) Print("opened none");
    for (const std::string& url : opened) Print(fmt::format("opened {}", url));
    return {};
}

// --- expectations ------------------------------------------------------------

Result<void> ScriptCommands::ExpectPage(ScriptCommand& c) {
    auto wanted = Word(c);
    if (!wanted) return std::unexpected(wanted.error());
    if (auto end = End(c); !end) return end;
    auto name = ReadField("page");
    if (!name) return std::unexpected(name.error());
    // Compared exactly, including case; the failure shows the actual name, as the wanted one is
    // already in the command.
    if (*name != *wanted) return Fail(fmt::format("page is \"{}\"", *name));
    return {};
}

Result<void> ScriptCommands::ExpectText(ScriptCommand& c) {
    auto node = Target(c);
    if (!node) return std::unexpected(node.error());
    // An absent text is the empty string, so `expect text PATH` alone checks that the text is
    // empty.
    std::string wanted = c.Rest();
    if (headless::HidesText(**node)) c.MaskRestInEcho();
    auto text = headless::NodeText(**node);
    if (!text) return Fail(fmt::format("no text ({})", KindOf(**node)));
    // The comparison uses the real text and only the message uses the printable one. The
    // dereference holds because PrintableText is empty exactly when NodeText is, and that case has
    // returned above.
    if (*text != wanted) return Fail(fmt::format("text is \"{}\"", *headless::PrintableText(**node)));
    return {};
}

Result<void> ScriptCommands::ExpectVisible(ScriptCommand& c) {
    auto node = Target(c);
    if (!node) return std::unexpected(node.error());
    if (auto end = End(c); !end) return end;
    return Visible(**node);
}

// The node must still exist: a path that finds nothing fails with the resolver's message and does
// not count as hidden.
Result<void> ScriptCommands::ExpectHidden(ScriptCommand& c) {
    auto node = Target(c);
    if (!node) return std::unexpected(node.error());
    if (auto end = End(c); !end) return end;
    if ((*node)->ActiveInHierarchy()) return Fail("visible");
    return {};
}

// Shared by both usable checks. It reads only the widget's own flag, so a hidden button can still
// be "usable"; Press tests visibility separately. Other widgets are an error for either wanted
// value.
Result<void> ScriptCommands::ExpectUsableIs(ScriptCommand& c, bool wanted) {
    auto node = Target(c);
    if (!node) return std::unexpected(node.error());
    if (auto end = End(c); !end) return end;
    bool usable = false;
    if (auto* button = (*node)->As<Button>())
        usable = button->usable;
    else if (auto* field = (*node)->As<InputField>())
        usable = field->usable;
    else
        return Fail(fmt::format("not a button or input field ({})", KindOf(**node)));
    // Names the state found, not the one wanted: `expect usable` on a disabled button fails with
    // "unusable".
    if (usable != wanted) return Fail(usable ? "usable" : "unusable");
    return {};
}

Result<void> ScriptCommands::ExpectUsable(ScriptCommand& c) { return ExpectUsableIs(c, true); }

Result<void> ScriptCommands::ExpectUnusable(ScriptCommand& c) { return ExpectUsableIs(c, false); }

Result<void> ScriptCommands::ExpectState(ScriptCommand& c) {
    auto field = Word(c);
    if (!field) return std::unexpected(field.error());
    std::string wanted = c.Rest();
    // Must follow Rest() and precede ReadField, which always refuses this field: the failure that
    // results then echoes stars.
    if (*field == "token") c.MaskRestInEcho();  // what was written may be the token itself
    auto value = ReadField(*field);
    if (!value) return std::unexpected(value.error());
    // An exact comparison of text, so a number must be written just as the state reader formats
    // it; an omitted VALUE matches only an empty one.
    if (*value != wanted) return Fail(fmt::format("state {} is \"{}\"", *field, *value));
    return {};
}

Result<void> ScriptCommands::ExpectOpened(ScriptCommand& c) {
    auto wanted = Word(c);
    if (!wanted) return std::unexpected(wanted.error());
    if (auto end = End(c); !end) return end;
    if (!host_.opened) return Fail("nothing records opened addresses here");
    // Only the latest address is compared, so an earlier match followed by another address fails.
    const auto& last = host_.opened->Last();
    if (!last) return Fail("nothing was opened");
    if (*last != *wanted) return Fail(fmt::format("last opened \"{}\"", *last));
    return {};
}
