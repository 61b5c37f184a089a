/*
 * Counts, cuts and pads UTF-8 text by code point so report columns line up in characters, and
 * tidies field values for cells. Decode turns bytes into code points and Encode turns them back.
 * Length, Cut and the Pad functions take a byte-only shortcut when every byte is below 0x80;
 * otherwise they decode the whole string, so each invalid byte counts as one character (U+FFFD).
 * Upper, EqualsNoCase and CleanValue work on bytes and change only ASCII.
 */
#include "app/core/ReportText.h"

#include <algorithm>
#include <utility>

namespace ReportText {

// Example: the bytes C3 A9 give cp 0x03 from the lead byte, then (0x03 << 6) | 0x29 = 0xE9. A lead
// byte whose continuation is cut off, by the end or by a byte that is not a continuation, yields
// U+FFFD and advances one byte only, so the bytes after it are read again as leads.
std::u32string Decode(const std::string& utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // A stray byte counts as one character of its own.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + k >= n) {
                ok = false;
                break;
            }
            const unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Writes one to four bytes by the code point's size; out is reserved at one byte per code point,
// the least it can need.
std::string Encode(const std::u32string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

static bool IsAscii(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int Length(const std::string& utf8)
{
    if (IsAscii(utf8)) return static_cast<int>(utf8.size());
    return static_cast<int>(Decode(utf8).size());
}

// Example: Cut("héllo", 2) decodes five code points, keeps two and re-encodes "hé"; a count of
// zero or less gives empty text.
std::string Cut(const std::string& utf8, int count)
{
    if (count <= 0) return {};
    if (IsAscii(utf8)) return utf8.substr(0, static_cast<size_t>(count));
    std::u32string t = Decode(utf8);
    if (static_cast<int>(t.size()) > count) t.resize(static_cast<size_t>(count));
    return Encode(t);
}

// Width is in characters: PadRight("é", 3) adds two blanks, though the text is two bytes.
std::string PadRight(const std::string& utf8, int width)
{
    const int len = Length(utf8);
    return len >= width ? utf8 : utf8 + std::string(static_cast<size_t>(width - len), ' ');
}

std::string PadLeft(const std::string& utf8, int width)
{
    const int len = Length(utf8);
    return len >= width ? utf8 : std::string(static_cast<size_t>(width - len), ' ') + utf8;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    // The byte sizes are compared first; since only ASCII letters change case, "é" and "É" never
    // match.
    return a.size() == b.size() && Upper(a) == Upper(b);
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

std::string CleanValue(const std::string& text)
{
    return CleanValue(std::string(text));
}

std::string CleanValue(std::string&& text)
{
    // Only tab, CR and LF become blanks; other control bytes stay. Example: " a\tb \n" becomes " a
    // b  ", first stops at 1, last drops to 4, and the result is "a b".
    for (char& c : text)
        if (static_cast<unsigned char>(c) <= ' ' && (c == '\t' || c == '\r' || c == '\n')) c = ' ';
    size_t first = 0, last = text.size();
    while (first < last && text[first] == ' ')
        ++first;
    if (first == last) return {};
    // No bound check is needed: text[first] is a non-blank, so this loop stops there at the
    // latest.
    while (text[last - 1] == ' ')
        --last;
    // Most values have no blanks to drop: their string is kept as it is.
    if (last != text.size()) text.resize(last);
    if (first != 0) text.erase(0, first);
    return std::move(text);
}

} // namespace ReportText
