#pragma once
// The print job a record view hands to the list-to-report engine. The
// recordsets belong to the view; the engine only reads them.

#include <array>

class CDaoRecordset;

struct PrintListSpec
{
    static constexpr int MaxLinked = 16;
    static constexpr int Widths = 17; // [0] the "Seq" column

    int linkColumn = 0;
    int linkCount = 0; // 0: a plain list, whose link fields the engine does not read
    int keyWidth = -1;
    int detailKeyWidth = 0;
    int detailLinkIndex = -1;
    std::array<int, MaxLinked> linkKeyColumns{};
    std::array<std::array<int, Widths>, MaxLinked> linkWidths{};
    std::array<int, Widths> mainWidths{};
    CDaoRecordset* mainRecordset = nullptr;
    std::array<CDaoRecordset*, MaxLinked> linkedRecordsets{};
    bool groupFlag = false;
};

// A plain list of one table in the print widths of its table slot.
PrintListSpec PlainListSpec(CDaoRecordset* rows, const int* printWidths);

// The width a plain list needs: the "Seq" width and those of the first
// fieldCount - 1 columns.
int PrintListWidth(const PrintListSpec& spec, int fieldCount);

// Whether a list of that width must fall back to dotted grid lines: solid
// lines on a frame of at most 800 pixels above 185 characters, separator or
// no lines above 125.
bool PrintListNeedsDottedLines(int totalWidth, bool solidMode, bool separatorOrNoneMode,
                               int frameClientWidth);
