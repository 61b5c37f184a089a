#pragma once
// The font names of the Windows world ("Arial", "Courier New", "Lucida
// Console", "MS Sans Serif", "System", ...) stay in formats and settings;
// these substitutions let Qt find an installed face for each: monospaced
// faces for the fixed-pitch names, Liberation Sans for Arial and the dialog
// fonts. Registered once at start-up, before any window is made.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

void RegisterFontSubstitutions();
