#pragma once
// Reads RTF into the report document model: what WriteRtf writes, and the
// ordinary RTF of word processors (code pages of \ansicpg and \fcharset,
// \uN with its fallback, \line, symbol words, paragraph alignment).
// Destinations it does not know, pictures and \binN data are skipped.
//
// A report file is outside input: the reader works without recursion and
// refuses, with a message, files beyond its limits and damaged files.

#include "reports/core/ReportFileProbe.h"
#include "reports/core/RichText.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct RtfLimits
{
    std::size_t MaxFileBytes = MaxReportFileBytes;
    int MaxGroupDepth = 256;
    long MaxBinBytes = 16l << 20;
    int MaxFonts = 4096;
    int MaxColours = 4096;
    int MaxTabStops = ::MaxTabStops; // per paragraph; further stops are passed over
};

struct RtfReadResult
{
    bool Ok = false;
    RichDocument Document;
    std::string Error;    // the message for the user when !Ok
    bool Stopped = false; // the paragraph sink asked to stop
};

RtfReadResult ReadRtf(std::string_view bytes, const RtfLimits& limits = {});

// The same reading with each paragraph handed over as it ends (its runs
// normalised) and the bytes read so far, none of them kept: Document stays
// empty. The sink may take the paragraph's contents; false stops the reading.
using RtfParagraphSink = std::function<bool(TextParagraph& paragraph, std::size_t bytesRead)>;
RtfReadResult ReadRtfParagraphs(std::string_view bytes, const RtfParagraphSink& sink,
                                const RtfLimits& limits = {});
// The same from input that comes in pieces, so that a long file is never held
// whole: the source appends the next piece to its argument, false when there
// is none. Its size is the caller's to check.
using RtfSource = std::function<bool(std::string& more)>;
RtfReadResult ReadRtfParagraphs(const RtfSource& source, const RtfParagraphSink& sink,
                                const RtfLimits& limits = {});
