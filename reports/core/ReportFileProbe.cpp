/*
 * Classifies a report file from its leading bytes by building a probe string one byte at a time
 * and checking it, as each byte arrives, for the rich-text signature or the word-processor stream
 * name.
 */
#include "reports/core/ReportFileProbe.h"

#include <string>

ReportFileKind ProbeReportFile(std::string_view bytes)
{
    static constexpr std::string_view rtfSignature = "\\rtf1\\";
    static constexpr std::string_view wordStream = "W.o.r.d.D.o.c.u.m.e.n.t";
    static constexpr std::string_view quotedWordStream = "_T(\"W.o.r.d.D.o.c.u.m.e.n.t";

    // Input shorter than ReportProbeLength is scanned whole, and input that matches nothing is
    // plain text.
    bytes = bytes.substr(0, ReportProbeLength);
    std::string probe;
    probe.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Zero bytes become '.', so 16-bit characters read as letters separated by dots; bytes
        // outside 0x20..0x7A are dropped and do not lengthen the probe.
        if (b == 0)
            probe += '.';
        else if (b >= 0x20 && b <= 0x7A)
            probe += char(b);
        // This is tested only after the eighth byte: "{\rtf1\" loses its brace and leaves exactly
        // the six-character signature.
        if (i == 7 && probe.find(rtfSignature) != std::string::npos) return ReportFileKind::RichText;
        // The stream name ends in 't', so only a byte that lengthened the
        // probe can complete it.
        if (probe.size() >= wordStream.size() && probe.back() == 't' &&
            probe.compare(probe.size() - wordStream.size(), wordStream.size(), wordStream) == 0 &&
            probe.find(quotedWordStream) == std::string::npos)
            return ReportFileKind::WordDocument;
    }
    return ReportFileKind::PlainText;
}
