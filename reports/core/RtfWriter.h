#pragma once
// Writes a report document as RTF: a font table, a colour table and
// paragraphs of runs. The output reads back through ReadRtf to a document
// that writes again to the same bytes.

#include "reports/core/RichText.h"

#include <string>

std::string WriteRtf(RichDocument document);
