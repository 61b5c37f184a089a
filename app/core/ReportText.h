#pragma once
// Report cells are laid out in characters, not bytes: these helpers count and
// cut UTF-8 text by code point.

#include <string>
#include <vector>

namespace ReportText {
std::u32string Decode(const std::string& utf8);
std::string Encode(const std::u32string& text);
int Length(const std::string& utf8);
// The first `count` characters.
std::string Cut(const std::string& utf8, int count);
// Blanks appended up to `width` characters (never cut).
std::string PadRight(const std::string& utf8, int width);
// Blanks put in front up to `width` characters.
std::string PadLeft(const std::string& utf8, int width);
// ASCII letters in upper case; other characters as they are.
std::string Upper(std::string text);
bool EqualsNoCase(const std::string& a, const std::string& b);
bool Contains(const std::string& text, const char* part);
// Leading blanks removed, tab/CR/LF made blanks, trailing blanks removed.
std::string CleanValue(const std::string& text);
// The same, made in the text's own string.
std::string CleanValue(std::string&& text);
} // namespace ReportText
