#include "reports/core/ReportLineWidth.h"

#include "reports/core/TextWords.h"

int MeasureReportLine(std::string_view text, bool courierFace)
{
    using namespace ReportLineWidth;
    const int each = courierFace ? CharacterWidth : CharacterWidth - ProportionalAllowance;
    int characters = 0;
    const auto count = [&](char c) {
        // A character is one column however many bytes UTF-8 gives it.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 || c == '\t' || c == '\r' || c == '\n') return;
        ++characters;
    };
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        if (TextWords::AllAsciiFromSpace(TextWords::At(text, i))) {
            characters += 8;
            continue;
        }
        for (std::size_t j = i; j < i + 8; ++j)
            count(text[j]);
    }
    for (; i < text.size(); ++i)
        count(text[i]);
    return characters * each;
}
