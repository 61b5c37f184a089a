/*
 * Estimates a report line's width in the view's units: it counts the characters, then multiplies
 * by a per-character width that depends on the face.
 */
#include "reports/core/ReportLineWidth.h"

#include "reports/core/TextWords.h"

int MeasureReportLine(std::string_view text, bool courierFace)
{
    using namespace ReportLineWidth;
    // Ten characters give 80 in Courier New and 60 in any other face.
    const int each = courierFace ? CharacterWidth : CharacterWidth - ProportionalAllowance;
    int characters = 0;
    const std::size_t plain = TextWords::CountAsciiFromSpace(text, [&](char c) {
        // A character is one column however many bytes UTF-8 gives it.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 || c == '\t' || c == '\r' || c == '\n') return;
        ++characters;
    });
    characters += int(plain);
    return characters * each;
}
