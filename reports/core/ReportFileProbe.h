#pragma once
// How a report file is loaded, decided on its first bytes.

#include <cstddef>
#include <string_view>

enum class ReportFileKind
{
    PlainText,
    RichText,
    WordDocument // a word-processor document: shown inactive, never written over
};

// Report files larger than this are not opened. A print of 100,000 rows
// writes some 80 MB of rich text; the limit keeps what the program saves
// well inside it and still refuses files that would exhaust memory.
inline constexpr std::size_t MaxReportFileBytes = std::size_t(256) << 20;

// The probe looks at no more than this many leading bytes.
inline constexpr std::size_t ReportProbeLength = 5999;

// A file is rich text only when "\rtf1\" is complete within its first eight
// bytes, counting only the bytes 0x20..0x7A (so the opening brace is not
// seen); a word-processor document is known by the name of its main stream
// in 16-bit characters, unless that name stands in a _T("...") literal.
ReportFileKind ProbeReportFile(std::string_view firstBytes);
