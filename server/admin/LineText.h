#pragma once
// Texts the admin commands print. Stored texts came from clients, and older
// databases may hold anything, so each is written so that one record is
// always one line and nothing reaches the terminal as a control sequence.

#include <string>
#include <string_view>

namespace admin {

// The text with "\" written as "\\", tab, newline and carriage return as
// "\t", "\n" and "\r", every other C0 control and DEL as "\xHH", a C1 control
// as "\u00HH", and an ill-formed UTF-8 byte as "\xHH"; everything else as it is.
std::string EscapeForLine(std::string_view text);

}  // namespace admin
