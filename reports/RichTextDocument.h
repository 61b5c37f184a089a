#pragma once
// Between the report file model and the text document the report view
// shows: a rich-text report file loads into the view's QTextDocument and is
// saved from it through these two conversions.

#include "reports/core/RichText.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class QTextCharFormat;
class QTextDocument;

// The format of a report line of this style, set as the report view sets its
// lines: columns of characters, unshaped and without kerning.
QTextCharFormat ReportLineFormatOf(const TextStyle& style);

// Replaces the document's content.
void RichDocumentToQt(const RichDocument& model, QTextDocument& document);
RichDocument RichDocumentFromQt(const QTextDocument& document);
// The document as the RTF bytes WriteRtf gives for RichDocumentFromQt of it,
// without holding the whole model.
std::string RtfOf(const QTextDocument& document);
// The RTF bytes RtfOf would give once these lines were put into the document
// (which holds one empty block): each line UTF-8 in its format, becoming a
// block of its own made in that format, the first going into the first
// block. Nothing when a line holds a character that would split it into
// blocks.
using ReportLineAt = std::function<std::pair<std::string_view, const QTextCharFormat*>(std::size_t)>;
std::optional<std::string> RtfOfLines(const QTextDocument& document, std::size_t count, std::size_t textBytes,
                                      const ReportLineAt& lineAt);
// The same bytes handed to write a piece at a time, never held whole. False
// when write refuses a piece or the lines cannot be written so (the pieces
// given so far are then not the file). lastEnds false: the last line ends
// the text, as a copied selection does, with no paragraph after it.
bool WriteRtfOfLines(const QTextDocument& document, std::size_t count, const ReportLineAt& lineAt,
                     const std::function<bool(std::string_view)>& write, bool lastEnds = true);

// The document's text for a plain-text file: blocks joined with '\n', line
// breaks inside a block as '\n' too, embedded objects left out.
QString PlainTextOf(const QTextDocument& document);
