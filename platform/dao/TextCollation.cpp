#include "platform/dao/TextCollation.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <unordered_map>

namespace dao {

char32_t NextCodePointBeyondAscii(std::string_view s, std::size_t& i)
{
    // A byte that begins no character (a stray continuation byte, a lead
    // byte UTF-8 never uses) or a sequence cut short is the replacement
    // character, as the sort collation reads it: never a letter or digit.
    constexpr char32_t Replacement = 0xFFFD;
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0xC2 || c > 0xF4) return Replacement;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t cp = c & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return Replacement;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

char32_t FoldCaseBeyondAscii(char32_t c)
{
    if (c == 0x130 || c == 0x131) return 'i';
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

const std::vector<char32_t>& CaseForms(char32_t c)
{
    // Folding is many to one: the forms of each fold are gathered once, from
    // every code point, so that no letter's rarer case (the Kelvin sign of k,
    // final sigma) is missed.
    static const std::unordered_map<char32_t, std::vector<char32_t>> forms = [] {
        std::unordered_map<char32_t, std::vector<char32_t>> all;
        for (char32_t x = 0; x <= 0x10FFFF; ++x) {
            if (x >= 0xD800 && x <= 0xDFFF) continue;
            const char32_t f = FoldCase(x);
            if (f == x) continue;
            auto& list = all[f];
            if (list.empty()) list.push_back(f);
            list.push_back(x);
        }
        for (auto& [fold, list] : all)
            std::sort(list.begin(), list.end());
        return all;
    }();
    thread_local std::vector<char32_t> alone(1);
    const char32_t f = FoldCase(c);
    const auto at = forms.find(f);
    if (at != forms.end()) return at->second;
    alone[0] = f;
    return alone;
}

int CompareFolded(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = FoldCase(NextCodePoint(a, i));
        const char32_t y = FoldCase(NextCodePoint(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    return i < a.size() ? 1 : j < b.size() ? -1 : 0;
}

bool FoldsLikeAscii(std::string_view text)
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) return false;
        const char lower = static_cast<char>(u >= 'A' && u <= 'Z' ? u + 32 : u);
        if (lower == 'k' || lower == 's' || lower == 'i') return false;
    }
    return true;
}

namespace {

int CaseFoldCompare(void*, int n, const void* a, int m, const void* b)
{
    return CompareFolded({static_cast<const char*>(a), std::size_t(n)},
                         {static_cast<const char*>(b), std::size_t(m)});
}

int SortCompare(void* collator, int n, const void* a, int m, const void* b)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        ucol_strcollUTF8(static_cast<UCollator*>(collator), static_cast<const char*>(a), n,
                         static_cast<const char*>(b), m, &status);
    if (U_FAILURE(status)) return CaseFoldCompare(nullptr, n, a, m, b);
    // Texts the collation holds equal still need one order: a sort's rows
    // would otherwise come in no order that two users share.
    if (r == UCOL_EQUAL)
        return std::string_view(static_cast<const char*>(a), std::size_t(n))
            .compare(std::string_view(static_cast<const char*>(b), std::size_t(m)));
    return r == UCOL_LESS ? -1 : 1;
}

} // namespace

bool RegisterTextCollations(sqlite3* db)
{
    if (sqlite3_create_collation_v2(db, kCaseFoldCollation, SQLITE_UTF8, nullptr, CaseFoldCompare, nullptr) !=
        SQLITE_OK)
        return false;
    // The root collation: the same order for every user of a shared file,
    // whatever language each one's desktop speaks.
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("", &status);
    if (U_FAILURE(status) || !collator) {
        // Without the library's data a sort still ignores case.
        if (collator) ucol_close(collator);
        return sqlite3_create_collation_v2(db, kSortCollation, SQLITE_UTF8, nullptr, CaseFoldCompare,
                                           nullptr) == SQLITE_OK;
    }
    // A registration that fails leaves the collator to its maker.
    if (sqlite3_create_collation_v2(db, kSortCollation, SQLITE_UTF8, collator, SortCompare,
                                    [](void* c) { ucol_close(static_cast<UCollator*>(c)); }) != SQLITE_OK) {
        ucol_close(collator);
        return false;
    }
    return true;
}

} // namespace dao
