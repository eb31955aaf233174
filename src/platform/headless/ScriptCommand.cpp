/*
 * Cuts one script line into a verb, words and an optional free text by moving a single read
 * position, pos_, forward through echo_. Parse reads the verb, then the command handler pulls its
 * arguments in order with NextWord or Rest.
 */
#include "platform/headless/ScriptCommand.h"

#include "platform/headless/NodeText.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<ScriptCommand> ScriptCommand::Parse(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    line.remove_prefix(start);
    if (line.empty() || line.front() == '#') return std::nullopt;
    // The line is kept whole, trailing blanks too: Rest() types them.
    ScriptCommand command{std::string(line)};
    command.verb_ = command.NextWord().value_or("");
    // The two words are joined by one space however many blanks were written; a lone "expect"
    // stays as it is.
    if (command.verb_ == "expect") {
        if (auto what = command.NextWord()) command.verb_ += " " + *what;
    }
    return command;
}

std::optional<std::string> ScriptCommand::NextWord() {
    std::size_t i = pos_;
    while (i < echo_.size() && IsBlank(echo_[i])) ++i;
    if (i == echo_.size()) {
        pos_ = i;
        return std::nullopt;
    }
    std::size_t end = i;
    while (end < echo_.size() && !IsBlank(echo_[end])) ++end;
    pos_ = end;
    return echo_.substr(i, end - i);
}

std::string ScriptCommand::Rest() {
    // pos_ stands on the blank that ended the last word. In "type page/f  hi" it is 11, so the
    // text starts at 12 and is " hi"; without a text, start is the size and the result is empty.
    std::size_t start = pos_ < echo_.size() ? pos_ + 1 : echo_.size();
    restStart_ = start;
    pos_ = echo_.size();
    return echo_.substr(start);
}

bool ScriptCommand::AtEnd() const {
    for (std::size_t i = pos_; i < echo_.size(); ++i)
        if (!IsBlank(echo_[i])) return false;
    return true;
}

void ScriptCommand::MaskRestInEcho() {
    // Without an earlier Rest() there is no start to mask from. Masking can shorten echo_ when
    // characters take several bytes, so it comes after the last read.
    if (!restStart_ || *restStart_ >= echo_.size()) return;
    echo_ = echo_.substr(0, *restStart_) + headless::MaskText(std::string_view(echo_).substr(*restStart_));
}
