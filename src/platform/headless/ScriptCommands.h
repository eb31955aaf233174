#pragma once
// The driver's command table. Every command runs between two frames; when it
// fails, the error says what was seen, for the FAIL line.
//
//   frames N                   N paced frames
//   wait SECONDS               paced frames for that long; with a virtual
//                              clock exactly 60 × SECONDS unpaced frames
//   wait-for PATH [SECONDS]    paced frames until PATH exists and is visible;
//                              fails after SECONDS of real time (default 10)
//   press PATH                 a visible, usable button
//   type PATH [TEXT]           an input field's text, fired as a user edit
//   select PATH INDEX          a drop-down option, from 0
//   toggle PATH on|off         a toggle
//   back                       the back key, seen by the next frame
//   page                       prints "page NAME"
//   state FIELD                prints "state FIELD VALUE"; never the token
//   dump [PATH]                the scene, or the subtree at PATH, as one line of JSON
//   screenshot PNG             what is on screen (in the window only)
//   switch PAGE                asks the router for PAGE as a navigation button
//                              does; its refusals (a provider switched off, an
//                              unknown name) are the router's, not failures
//   opened                     prints "opened ADDRESS" for each address the
//                              device opened since the previous `opened`, or
//                              "opened none"
//   expect page NAME | text PATH TEXT | visible PATH | hidden PATH |
//          usable PATH | unusable PATH | state FIELD VALUE |
//          opened ADDRESS (the address the device opened last)
// `type`, select and toggle act as a user would, so they fail on a hidden or
// unusable target like `press`.

#include <string>
#include <string_view>

#include "platform/Error.h"

struct ScriptHost;
class ScriptCommand;
class ScenePath;
class Node;

class ScriptCommands {
public:
    explicit ScriptCommands(ScriptHost& host) : host_(host) {}

    Result<void> Run(ScriptCommand& command);

private:
    Result<void> Frames(ScriptCommand& c);
    Result<void> Wait(ScriptCommand& c);
    Result<void> WaitFor(ScriptCommand& c);
    Result<void> Press(ScriptCommand& c);
    Result<void> Type(ScriptCommand& c);
    Result<void> Select(ScriptCommand& c);
    Result<void> SetToggle(ScriptCommand& c);
    Result<void> Back(ScriptCommand& c);
    Result<void> Page(ScriptCommand& c);
    Result<void> State(ScriptCommand& c);
    Result<void> Dump(ScriptCommand& c);
    Result<void> Screenshot(ScriptCommand& c);
    Result<void> Switch(ScriptCommand& c);
    Result<void> Opened(ScriptCommand& c);
    Result<void> ExpectOpened(ScriptCommand& c);
    Result<void> ExpectPage(ScriptCommand& c);
    Result<void> ExpectText(ScriptCommand& c);
    Result<void> ExpectVisible(ScriptCommand& c);
    Result<void> ExpectHidden(ScriptCommand& c);
    Result<void> ExpectUsable(ScriptCommand& c);
    Result<void> ExpectUnusable(ScriptCommand& c);
    Result<void> ExpectState(ScriptCommand& c);

    // Arguments; a missing or extra one fails with the command's usage.
    Result<std::string> Word(ScriptCommand& c) const;
    Result<void> End(ScriptCommand& c) const;
    Result<Node*> InputTarget(ScriptCommand& c);
    Result<Node*> Target(ScriptCommand& c) const;
    Result<void> Usage() const;

    Result<void> RunFrames(long long count, bool paced);
    Result<std::string> ReadField(std::string_view field) const;
    Result<void> ExpectUsableIs(ScriptCommand& c, bool wanted);
    void Print(std::string_view line);

    ScriptHost& host_;
    std::string_view usage_;
};
