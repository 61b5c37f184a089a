#pragma once
// Texts the grid's steps share among its source files.

namespace GridTexts {

inline constexpr const char* NotChangedSuffix = "\n\n______RECORD NOT CHANGED !!______";
inline constexpr const char* ModeCaption[2] = {"Table in Add Mode !!", "Table in Edit Mode !!"};
inline constexpr const char* CancelModeText = "Cancel mode before continuing";

} // namespace GridTexts
