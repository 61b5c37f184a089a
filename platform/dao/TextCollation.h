#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

// Letter case and order of text in every script. SQLite alone knows the case
// of the ASCII letters only; a file's schema keeps SQLite's own NOCASE, so
// that any SQLite tool, in any locale, reads and writes it as it is, and the
// layer names its own collations in the statements it writes.

#include <sqlite3.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace dao {

// Equal when equal after FoldCase, in the order of the folded code points.
inline constexpr const char* kCaseFoldCollation = "CASEFOLD";
// The order of a sort: the language-neutral Unicode collation.
inline constexpr const char* kSortCollation = "UNICODE";

char32_t NextCodePointBeyondAscii(std::string_view text, std::size_t& i);
char32_t FoldCaseBeyondAscii(char32_t c);

// One code point of UTF-8 text at i, which moves past it.
inline char32_t NextCodePoint(std::string_view text, std::size_t& i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    return NextCodePointBeyondAscii(text, i);
}

// A letter in its case-free form, one code point for one: Unicode's simple
// case folding (so ẞ is ß, Σ and ς are σ), except that the Turkish dotted
// capital İ and dotless ı are i as well, so that a word is found whichever
// language's capitals it was typed with.
inline char32_t FoldCase(char32_t c)
{
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    return FoldCaseBeyondAscii(c);
}

// Every code point that FoldCase makes what it makes of c, c's fold among
// them, in ascending order: the letter in each of its cases.
const std::vector<char32_t>& CaseForms(char32_t c);

// <0, 0 or >0 as a is before, equal to or after b, ignoring case.
int CompareFolded(std::string_view a, std::string_view b);

// Whether SQLite's NOCASE and LIKE read the text as the folded comparison
// does: ASCII only, and none of the letters that a letter beyond ASCII folds
// to (k of the Kelvin sign, s of the long s, i of İ and ı).
bool FoldsLikeAscii(std::string_view text);

// Both collations on the connection, for as long as it is open; false when
// the engine refused either (the connection cannot sort or compare text then).
[[nodiscard]] bool RegisterTextCollations(sqlite3* db);

} // namespace dao
