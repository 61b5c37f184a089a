#include "reports/ReportFileLines.h"

#include "reports/RichTextDocument.h"
#include "reports/core/RtfReader.h"

#include <optional>

namespace {

// Characters a text would turn into block or frame breaks, line breaks or an
// embedded object: such a line is not one line of a text.
bool IsOneLine(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t') return false;
        if (c != 0xE2 && c != 0xEF) continue;
        const std::string_view three = text.substr(i, 3);
        if (three == "\xE2\x80\xA8" || three == "\xE2\x80\xA9" || three == "\xEF\xB7\x90" ||
            three == "\xEF\xB7\x91" || three == "\xEF\xBF\xBC")
            return false;
    }
    return true;
}

// The formats of a file's lines: a report has few, each made once.
class Formats
{
public:
    explicit Formats(std::vector<QTextCharFormat>& out) : out(out) {}
    int SlotOf(const TextStyle& style)
    {
        if (last >= 0 && styles[std::size_t(last)] == style) return last;
        for (std::size_t i = 0; i < styles.size(); ++i)
            if (styles[i] == style) return last = int(i);
        styles.push_back(style);
        out.push_back(ReportLineFormatOf(style));
        return last = int(styles.size() - 1);
    }

private:
    std::vector<TextStyle> styles;
    std::vector<QTextCharFormat>& out;
    int last = -1;
};

FileLinesRead ReadLines(const std::function<RtfReadResult(const RtfParagraphSink&)>& readParagraphs,
                        ReportFileLines& lines, const std::function<bool(std::size_t)>& progress,
                        std::string& error)
{
    lines = ReportFileLines();
    Formats formats(lines.Formats);
    // A paragraph's mark has the format of the line before it, as a block
    // made after that line has: so a line's format is settled by the next
    // paragraph, and the last paragraph is the text's final empty block.
    std::optional<TextParagraph> pending;
    bool fits = true;
    std::size_t count = 0;
    const RtfReadResult read = readParagraphs([&](TextParagraph& p, std::size_t at) {
        if (p.Alignment != TextAlignment::Left || !p.TabStops.empty() || p.Runs.size() > 1 ||
            (p.Runs.size() == 1 && !IsOneLine(p.Runs.front().Text))) {
            fits = false;
            return false;
        }
        const int mark = formats.SlotOf(p.MarkStyle);
        if (!pending) {
            lines.FirstBlock = lines.Formats[std::size_t(mark)];
        } else {
            if (!pending->Runs.empty() && formats.SlotOf(pending->Runs.front().Style) != mark) {
                fits = false;
                return false;
            }
            lines.Store.Add(pending->Runs.empty() ? std::string_view() : pending->Runs.front().Text, -1,
                            mark);
        }
        pending = std::move(p);
        return (++count & 4095) != 0 || !progress || progress(at);
    });
    if (!fits) return FileLinesRead::NotLines;
    if (read.Stopped) return FileLinesRead::Stopped;
    if (!read.Ok) {
        error = read.Error;
        return FileLinesRead::Failed;
    }
    if (!pending || !pending->Runs.empty()) return FileLinesRead::NotLines;
    return FileLinesRead::Read;
}

} // namespace

FileLinesRead ReadRtfLines(std::string_view bytes, ReportFileLines& lines,
                           const std::function<bool(std::size_t)>& progress, std::string& error)
{
    return ReadLines([&](const RtfParagraphSink& sink) { return ReadRtfParagraphs(bytes, sink); }, lines,
                     progress, error);
}

FileLinesRead ReadRtfLines(const RtfSource& source, ReportFileLines& lines,
                           const std::function<bool(std::size_t)>& progress, std::string& error)
{
    return ReadLines([&](const RtfParagraphSink& sink) { return ReadRtfParagraphs(source, sink); }, lines,
                     progress, error);
}

bool ReadTextLines(std::string_view text, ReportFileLines& lines)
{
    lines = ReportFileLines();
    // The text's last block follows the last line end.
    if (text.empty() || text.back() != '\n') return false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end - start);
        if (!IsOneLine(line)) return false;
        lines.Store.Add(line, -1, 0);
        start = end + 1;
    }
    return true;
}
