#pragma once
// Between the report file model and the text document the report view
// shows: a rich-text report file loads into the view's QTextDocument and is
// saved from it through these two conversions.

#include "reports/core/RichText.h"

#include <QString>

#include <string>

class QTextDocument;

// Replaces the document's content.
void RichDocumentToQt(const RichDocument& model, QTextDocument& document);
RichDocument RichDocumentFromQt(const QTextDocument& document);
// The document as the RTF bytes WriteRtf gives for RichDocumentFromQt of it,
// without holding the whole model.
std::string RtfOf(const QTextDocument& document);

// The document's text for a plain-text file: blocks joined with '\n', line
// breaks inside a block as '\n' too, embedded objects left out.
QString PlainTextOf(const QTextDocument& document);
