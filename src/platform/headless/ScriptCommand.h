#pragma once
// One line of a driver script, split the way the commands read it.
//
// Line rules:
//   - leading blanks (spaces, tabs) are skipped, a trailing '\r' is dropped;
//   - a line whose first non-blank character is '#' is a comment, so texts
//     further on may hold '#';
//   - words are separated by runs of blanks; trailing blanks end a word list;
//   - commands that take a free text (`type`, `expect text`, `expect state`)
//     read it with Rest(): everything after the previous word and exactly one
//     separating blank, kept as written, so leading and trailing spaces are
//     typed too and an absent text is the empty text.

#include <optional>
#include <string>
#include <string_view>

class ScriptCommand {
public:
    // nullopt for blank lines and comments.
    static std::optional<ScriptCommand> Parse(std::string_view line);

    // The command as written (without the leading blanks), for FAIL lines.
    const std::string& echo() const { return echo_; }
    // The command word; "expect" takes its second word too: "expect text".
    const std::string& verb() const { return verb_; }

    // The next blank-separated word, nullopt when none is left.
    std::optional<std::string> NextWord();
    // The free text after the last word read (see the line rules above).
    std::string Rest();
    // No word is left (trailing blanks don't count).
    bool AtEnd() const;

    // Replaces the free text in echo() by one '*' per character, for
    // password fields: a FAIL line must not show what was typed there.
    void MaskRestInEcho();

private:
    explicit ScriptCommand(std::string line) : echo_(std::move(line)) {}

    std::string echo_;
    std::string verb_;
    std::size_t pos_ = 0;
    std::optional<std::size_t> restStart_;
};
