#include "reports/core/ReportLineWidth.h"

int MeasureReportLine(std::string_view text, bool courierFace)
{
    using namespace ReportLineWidth;
    const int each = courierFace ? CharacterWidth : CharacterWidth - ProportionalAllowance;
    int characters = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A character is one column however many bytes UTF-8 gives it.
        if ((byte & 0xC0) == 0x80 || c == '\t' || c == '\r' || c == '\n') continue;
        ++characters;
    }
    return characters * each;
}
