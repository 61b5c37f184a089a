// A grid label paints from a picture of its face: what it shows after each
// change is what its parts draw, never an earlier face.

#include "forms/framework/GridLabel.h"
#include "forms/framework/RecordValues.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The face of a label from the shared drawing helpers: the button colour,
// then the bitmap, or the raised frame and the text.
QImage Face(const QSize& size, const QColor& button, const QPixmap* bitmap, const QString& text,
            const QColor& colour, int x, int y, const QFont* font)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), button);
    if (bitmap) {
        painter.drawPixmap(0, 0, *bitmap);
        return image;
    }
    Draw3DFrame(painter, 0, 0, size.width(), size.height(), Qt::white, Qt::black);
    if (!text.isEmpty()) DrawLabel(painter, x, y, text, font, colour);
    return image;
}

TEST(GridLabel, EachChangeShowsTheNewFaceAndAnUnchangedLabelItsOwn)
{
    QWidget parent;
    QFont bold(QStringLiteral("Liberation Sans"));
    bold.setPixelSize(12);
    bold.setBold(true);
    QPixmap marker(11, 18);
    marker.fill(QColor(0, 0, 160));
    CGridLabel label(&parent, 0, 0, 90, 18, &marker, QStringLiteral("Unit_Cost"), QColor(120, 0, 0), 3, 2,
                     400, &bold);
    CGridLabel heavy(&parent, 0, 0, 90, 18, nullptr, QStringLiteral("Total"), Qt::black, 3, 2, 700, &bold);
    const auto button = [](const QWidget& w) { return w.palette().color(QPalette::Button); };

    struct Step
    {
        const char* name;
        std::function<void()> change;
        const char* text; // what the face shows, nullptr for the marker's bitmap
    } steps[] = {
        {"first paint", [] {}, "Unit-Cost"},
        {"painted again", [] {}, "Unit-Cost"},
        {"new text", [&] { label.SetText(QStringLiteral("Qty_Rand_")); }, "Qty<Rand>"},
        {"bitmap asked for with a text", [&] { label.ShowBitmap(); }, "Qty<Rand>"},
        {"bitmap with no text", [&] { label.SetText(QString()); }, nullptr},
        {"marker redrawn", [&] { marker.fill(QColor(0, 160, 0)); }, nullptr},
        {"bitmap hidden", [&] { label.HideBitmap(); }, ""},
        {"text back", [&] { label.SetText(QStringLiteral("Unit_Cost")); }, "Unit-Cost"},
        {"wider", [&] { label.resize(140, 18); }, "Unit-Cost"},
        {"palette",
         [&] {
             QPalette p = label.palette();
             p.setColor(QPalette::Button, QColor(230, 220, 150));
             label.setPalette(p);
         },
         "Unit-Cost"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const QImage expected =
            Face(label.size(), button(label), step.text ? nullptr : &marker,
                 step.text ? QString::fromLatin1(step.text) : QString(), QColor(120, 0, 0), 3, 2, nullptr);
        EXPECT_EQ(label.grab().toImage(), expected);
    }

    // The bold face is the creator's font, followed when the creator changes it.
    EXPECT_EQ(heavy.grab().toImage(),
              Face(heavy.size(), button(heavy), nullptr, "Total", Qt::black, 3, 2, &bold));
    bold.setPixelSize(14);
    heavy.update();
    EXPECT_EQ(heavy.grab().toImage(),
              Face(heavy.size(), button(heavy), nullptr, "Total", Qt::black, 3, 2, &bold));
}

} // namespace
