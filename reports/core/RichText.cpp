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
    // An empty result, or one made only of spaces, returns an empty name.
    if (first == std::string::npos) return std::string();
    return kept.substr(first, kept.find_last_not_of(' ') - first + 1);
}

void NormaliseRuns(std::vector<TextRun>& runs)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].Text.empty()) continue;
        // kept counts the runs written so far. A run whose style equals the last kept run is
        // appended to it, so "a" bold, "" plain and "b" bold become one "ab" bold run.
        if (kept > 0 && runs[kept - 1].Style == runs[i].Style) {
            runs[kept - 1].Text += runs[i].Text;
        } else {
            if (kept != i) runs[kept] = std::move(runs[i]);
            ++kept;
        }
    }
    runs.erase(runs.begin() + std::ptrdiff_t(kept), runs.end());
}

void RichDocument::Normalise()
{
    for (auto& p : Paragraphs)
        NormaliseRuns(p.Runs);
}

std::string RichDocument::PlainText() const
{
    std::string out;
    for (std::size_t i = 0; i < Paragraphs.size(); ++i) {
        // Paragraphs are joined by '\n', with none after the last one.
        if (i) out += '\n';
        for (const auto& run : Paragraphs[i].Runs)
            out += run.Text;
    }
    return out;
}
