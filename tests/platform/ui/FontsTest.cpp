/*
 * Checks that after RegisterFontSubstitutions the common Windows face names resolve to an
 * installed Liberation or DejaVu face of the same fixed or proportional pitch, while the QFont
 * itself keeps the family name it was asked for.
 */
#include "platform/ui/Fonts.h"

#include <QFont>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace {

TEST(Fonts, WindowsFaceNamesFindAnInstalledFaceOfTheSamePitch)
{
    // Registered before any font below is built, so each lookup sees the substitutions.
    RegisterFontSubstitutions();
    struct Case
    {
        const char* face;
        bool fixedPitch;
    } cases[] = {
        {"Courier New", true},    {"Lucida Console", true}, {"Arial", false},
        {"MS Sans Serif", false}, {"System", false},
    };
    for (const auto& c : cases) {
        QFont font(c.face, 10);
        const QFontInfo info(font);
        EXPECT_EQ(info.fixedPitch(), c.fixedPitch) << c.face << " -> " << info.family().toStdString();
        EXPECT_TRUE(info.family().startsWith("Liberation") || info.family().startsWith("DejaVu"))
            << c.face << " -> " << info.family().toStdString();
        EXPECT_EQ(font.family(), c.face); // the name asked for stays
    }
}

} // namespace
