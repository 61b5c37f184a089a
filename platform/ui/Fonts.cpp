/*
 * Registers substitution lists with QFont, so that a request for a Windows face name falls back to
 * the first installed face of two free ones. The order within each list sets the preference:
 * terminal names try DejaVu Sans Mono first, and the Courier names try Liberation Mono first.
 */
#include "platform/ui/Fonts.h"

#include <QFont>
#include <QStringList>

void RegisterFontSubstitutions()
{
    const QStringList mono{QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
    const QStringList console{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")};
    const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    const QStringList serif{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    struct Substitute
    {
        const char* face;
        const QStringList& faces;
    } substitutes[] = {
        {"Courier New", mono},    {"Courier", mono}, {"Fixedsys", console},      {"Lucida Console", console},
        {"Terminal", console},    {"Arial", sans},   {"MS Sans Serif", sans},    {"MS Shell Dlg", sans},
        {"MS Shell Dlg 2", sans}, {"System", sans},  {"Times New Roman", serif},
    };
    // The face names are Latin-1 literals, so fromLatin1 converts them exactly.
    for (const auto& s : substitutes)
        QFont::insertSubstitutions(QString::fromLatin1(s.face), s.faces);
}
