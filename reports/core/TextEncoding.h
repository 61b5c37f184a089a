#pragma once
// Character sets of the files reports are read from: UTF-8 and the
// single-byte Windows and OEM code pages that RTF files and older text
// files name.

#include <string>
#include <string_view>

// Appends the UTF-8 form of a code point; surrogates and values beyond
// U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

bool IsValidUtf8(std::string_view bytes);

// Decodes the next code point of valid UTF-8 at pos and moves pos past it;
// a malformed sequence gives U+FFFD and skips one byte.
char32_t NextUtf8(std::string_view text, std::size_t& pos);

// The Unicode character of a byte in a single-byte code page. Code pages
// without a table of their own (multi-byte ones among them) read as 1252.
char32_t CodePageToUnicode(int codePage, unsigned char byte);

// The code page a font's RTF \fcharset stands for; 0 where the charset
// does not fix one (ANSI, default, symbol) and the document's own applies.
int CodePageOfCharset(int charset);

// Whole text in Windows-1252 to UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);
