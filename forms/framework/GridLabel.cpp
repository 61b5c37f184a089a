#include "forms/framework/GridLabel.h"

#include "forms/framework/RecordValues.h"

#include <QPainter>
#include <QPixmap>

CGridLabel::CGridLabel(QWidget* parent, int x, int y, int width, int height, const QPixmap* bitmap,
                       const QString& text, const QColor& textColour, int textX, int textY, int fontWeight,
                       const QFont* font)
    : QWidget(parent), text(text), bitmap(bitmap), textColour(textColour), textX(textX), textY(textY),
      fontWeight(fontWeight), font(font)
{
    setGeometry(x, y, width, height);
    setAttribute(Qt::WA_OpaquePaintEvent);
    show();
}

// A label asked for what it shows already is not painted again: a grid sets
// every header, marker and status text each time it is refilled.
void CGridLabel::SetText(const QString& newText)
{
    if (text == newText) return;
    text = newText;
    update();
}

void CGridLabel::ShowBitmap()
{
    if (showBitmap) return;
    showBitmap = true;
    update();
}

void CGridLabel::HideBitmap()
{
    if (!showBitmap) return;
    showBitmap = false;
    update();
}

QString CGridLabel::ReplaceUnderscores(const QString& in)
{
    QString out = in;
    const int count = int(out.count(QLatin1Char('_')));
    if (count == 1) {
        out.replace(QLatin1Char('_'), QLatin1Char('-'));
        return out;
    }
    int seen = 0;
    for (QChar& c : out) {
        if (c != QLatin1Char('_')) continue;
        c = seen == 0 ? QLatin1Char('<') : seen == 1 ? QLatin1Char('>') : QLatin1Char('-');
        ++seen;
    }
    return out;
}

void CGridLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (showBitmap && text.isEmpty() && bitmap && !bitmap->isNull()) {
        painter.fillRect(rect(), palette().color(QPalette::Button));
        painter.drawPixmap(0, 0, *bitmap, 0, 0, width(), height());
        return;
    }
    painter.fillRect(rect(), palette().color(QPalette::Button));
    Draw3DFrame(painter, 0, 0, width(), height(), QColor(255, 255, 255), QColor(0, 0, 0));
    text = ReplaceUnderscores(text);
    if (!text.isEmpty())
        DrawLabel(painter, textX, textY, text, fontWeight == 700 ? font : nullptr, textColour);
}
