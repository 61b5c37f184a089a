#include "reports/core/RichText.h"

#include "reports/core/TextEncoding.h"

std::string CleanFaceName(const std::string& face)
{
    std::string kept;
    for (std::size_t pos = 0; pos < face.size();) {
        const char32_t c = NextUtf8(face, pos);
        if (IsFaceNameChar(c)) AppendUtf8(kept, c);
    }
    const auto first = kept.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return kept.substr(first, kept.find_last_not_of(' ') - first + 1);
}

void RichDocument::Normalise()
{
    for (auto& p : Paragraphs) {
        std::vector<TextRun> merged;
        for (auto& run : p.Runs) {
            if (run.Text.empty()) continue;
            if (!merged.empty() && merged.back().Style == run.Style)
                merged.back().Text += run.Text;
            else
                merged.push_back(std::move(run));
        }
        p.Runs = std::move(merged);
    }
}

std::string RichDocument::PlainText() const
{
    std::string out;
    for (std::size_t i = 0; i < Paragraphs.size(); ++i) {
        if (i) out += '\n';
        for (const auto& run : Paragraphs[i].Runs)
            out += run.Text;
    }
    return out;
}
