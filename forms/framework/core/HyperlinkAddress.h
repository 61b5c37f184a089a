#pragma once
// The address a hyperlink cell opens. A stored hyperlink is a display text,
// '#', the address and '#'; a text without '#' is the address itself. Only
// web and mail addresses are opened.

#include <optional>
#include <string>

// The http, https or mailto address of a cell's text (a bare or "www." name
// becomes http); none for an empty or "NULL" cell and for anything else.
std::optional<std::string> HyperlinkAddress(const std::string& cellText);
