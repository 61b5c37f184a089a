#pragma once
// Writes a report document as RTF: a font table, a colour table and
// paragraphs of runs. The output reads back through ReadRtf to a document
// that writes again to the same bytes.

#include "reports/core/RichText.h"

#include <memory>
#include <string>
#include <string_view>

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

    // A file written out as it goes, for a text too long to hold twice:
    // every style is named first, in the order Add would meet them, so that
    // the tables are known before the body. Then Header(); after each Add
    // the Body() so far may be written out and cleared; EndBody() closes
    // it. Stale() tells that an Add met a face or colour not named, so the
    // header written was wrong. The bytes are those Finish gives.
    void Name(TextStyle style);
    std::string Header();
    std::string_view Body() const;
    void ClearBody();
    void EndBody();
    bool Stale() const;

private:
    struct State;
    std::unique_ptr<State> d;
};
