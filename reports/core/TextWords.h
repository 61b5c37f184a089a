#pragma once
// Tests of eight bytes of text at once, for the scans a report makes of each
// of its lines as they are printed and saved: nearly every byte of a report
// is printable ASCII, and a word of them is passed over whole.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace TextWords {

constexpr std::uint64_t Ones = 0x0101010101010101u;
constexpr std::uint64_t Highs = 0x8080808080808080u;

// The eight bytes at i, which must be within the text.
inline std::uint64_t At(std::string_view text, std::size_t i)
{
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    return word;
}

// Whether a byte of the word is below n (n at most 128).
constexpr bool AnyBelow(std::uint64_t word, unsigned n)
{
    return ((word - Ones * n) & ~word & Highs) != 0;
}

// Whether a byte of the word is above '~' (DEL and every byte of a
// character beyond ASCII).
constexpr bool AnyAboveTilde(std::uint64_t word)
{
    return (((word + Ones) | word) & Highs) != 0;
}

// Whether a byte of the word is c.
constexpr bool AnyIs(std::uint64_t word, unsigned char c)
{
    const std::uint64_t v = word ^ (Ones * c);
    return ((v - Ones) & ~v & Highs) != 0;
}

// Whether every byte is a character of ASCII from the space up (DEL too):
// each one column, none a tab or a line's end.
constexpr bool AllAsciiFromSpace(std::uint64_t word)
{
    return (word & Highs) == 0 && !AnyBelow(word, 0x20);
}

// Gives each byte of the text to `each` but those of the words that are all
// ASCII from the space up, and answers how many bytes those words held: a
// count of columns passes over most of a line a word at a time.
template <class Each> std::size_t CountAsciiFromSpace(std::string_view text, Each&& each)
{
    std::size_t plain = 0, i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        if (AllAsciiFromSpace(At(text, i))) {
            plain += 8;
            continue;
        }
        for (std::size_t j = i; j < i + 8; ++j)
            each(text[j]);
    }
    for (; i < text.size(); ++i)
        each(text[i]);
    return plain;
}

} // namespace TextWords
