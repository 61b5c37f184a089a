#pragma once
// What the report view reads of its document: the report document implements
// this; a document without it counts as a new rich-text report.

#include "reports/ReportFileLines.h"

#include <memory>

class QTextDocument;

class ReportDocumentState
{
public:
    virtual ~ReportDocumentState() = default;
    // The report is rich text (a text report otherwise).
    virtual bool IsRichText() const = 0;
    // Made by the engine or the New command, not read from a file.
    virtual bool IsNewReport() const = 0;
    // A word processor's document, shown read-only.
    virtual bool IsWordDocument() const = 0;
    // The report's text, which the view shows; none: the view keeps its own.
    virtual QTextDocument* ReportText() const { return nullptr; }
    // A long report file read as lines rather than into the text: the view
    // shows them as a print's and puts them into the text when needed.
    virtual std::unique_ptr<ReportFileLines> TakeFileLines() { return nullptr; }
};
