#pragma once
// Writes a report document as RTF: a font table, a colour table and
// paragraphs of runs. The output reads back through ReadRtf to a document
// that writes again to the same bytes.

#include "reports/core/RichText.h"

#include <memory>
#include <string>

std::string WriteRtf(RichDocument document);

// The same bytes a paragraph at a time, for a document too long to hold
// twice: the font and colour tables go in front when it is finished.
class RtfDocumentWriter
{
public:
    RtfDocumentWriter();
    ~RtfDocumentWriter();
    RtfDocumentWriter(const RtfDocumentWriter&) = delete;
    RtfDocumentWriter& operator=(const RtfDocumentWriter&) = delete;

    void Reserve(std::size_t bodyBytes);
    // The file is written into this buffer's room rather than a new one.
    void TakeBuffer(std::string buffer);
    // The paragraph is cleaned to what the file holds on the way.
    void Add(TextParagraph& paragraph);
    // The whole file; the writer starts again empty.
    std::string Finish();

private:
    struct State;
    std::unique_ptr<State> d;
};
