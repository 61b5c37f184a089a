#pragma once
// A long report file read straight into the lines a print keeps, so that it
// is shown as a print is: every paragraph of the file one line of one
// format. A file the program wrote is such a file; one that holds what a
// line cannot (alignment, tab stops, several formats on a line, line breaks)
// is read into a text as before.

#include "reports/ReportLinesLayout.h"

#include <QTextCharFormat>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ReportFileLines
{
    ReportLineStore Store;
    // The format of each slot the lines use. None for a text file: its lines
    // are all in the report's own format, slot 0.
    std::vector<QTextCharFormat> Formats;
    // The format of the text's first block, which a blank first line takes.
    QTextCharFormat FirstBlock;
};

enum class FileLinesRead
{
    Read,
    NotLines, // the file holds what lines cannot: read it as a text
    Stopped,  // progress said stop
    Failed,   // damaged or beyond the reader's limits: error says why
};

// progress is told the bytes read so far; false stops the reading.
FileLinesRead ReadRtfLines(std::string_view bytes, ReportFileLines& lines,
                           const std::function<bool(std::size_t)>& progress, std::string& error);
// The same from a file read a piece at a time (see ReadRtfParagraphs).
FileLinesRead ReadRtfLines(const std::function<bool(std::string& more)>& source, ReportFileLines& lines,
                           const std::function<bool(std::size_t)>& progress, std::string& error);
// The decoded text of a plain-text file ('\n' line ends, UTF-8): false when
// it is not lines a text would keep as they are.
bool ReadTextLines(std::string_view text, ReportFileLines& lines);
