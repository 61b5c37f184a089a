#pragma once
// The width of a report line on the scale of the report view's wide-report
// limits (860 and 1206): the display of old, whose window font set about 8
// pixels a character, each counted 2 less unless the report face is Courier
// New. So the limits stand for about 143 and 201 columns of report text (107
// and 150 in Courier New) on every machine, whatever fonts are installed.

#include <string_view>

namespace ReportLineWidth {
constexpr int CharacterWidth = 8;
constexpr int ProportionalAllowance = 2;
} // namespace ReportLineWidth

// text is UTF-8; tabs and line ends take no width.
int MeasureReportLine(std::string_view text, bool courierFace);
