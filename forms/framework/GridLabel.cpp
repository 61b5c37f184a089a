#include "forms/framework/GridLabel.h"

#include "forms/framework/RecordValues.h"
#include "platform/ui/PictureCopy.h"

#include <QFont>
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

// A label is painted from a picture of its face, drawn again only when what
// it shows changes: a form that moves or uncovers its grids repaints every
// caption and marker, and drawing the text anew each time is most of that.
void CGridLabel::paintEvent(QPaintEvent*)
{
    text = ReplaceUnderscores(text);
    QPainter painter(this);
    const int dpr = ExactCopyRatio(painter);
    const QColor face = palette().color(QPalette::Button);
    if (!dpr || face.alpha() != 255) {
        PaintFace(painter);
        return;
    }
    PictureKey look("label");
    look << qint32(dpr) << qint32(width()) << qint32(height()) << palette().cacheKey()
         << qint32(palette().currentColorGroup()) << text << qint32(textX) << qint32(textY)
         << textColour.rgba64() << qint32(fontWeight);
    look << qint32(BitmapPainted()) << (BitmapPainted() ? bitmap->cacheKey() : qint64(0));
    look.AddPainter(painter);
    // The font is compared as it stands (the creator may change it); that is
    // far cheaper than its key.
    const QFont& textFont = fontWeight == 700 && font ? *font : StockVariableFont();
    if (look.Text() != pictureLook || textFont != pictureFont || picture.isNull()) {
        picture = QPixmap(size() * dpr);
        picture.setDevicePixelRatio(dpr);
        QPainter offscreen(&picture);
        CopyPainterState(painter, offscreen);
        PaintFace(offscreen);
        offscreen.end();
        pictureLook = look.Text();
        pictureFont = textFont;
    }
    painter.drawPixmap(0, 0, picture);
}

bool CGridLabel::BitmapPainted() const
{
    return showBitmap && text.isEmpty() && bitmap && !bitmap->isNull();
}

void CGridLabel::PaintFace(QPainter& painter)
{
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (BitmapPainted()) {
        // The source is in the picture's own pixels, which a screen of a
        // higher ratio has more of.
        const qreal ratio = bitmap->devicePixelRatio();
        painter.drawPixmap(0, 0, *bitmap, 0, 0, qRound(width() * ratio), qRound(height() * ratio));
        return;
    }
    Draw3DFrame(painter, 0, 0, width(), height(), QColor(255, 255, 255), QColor(0, 0, 0));
    if (!text.isEmpty())
        DrawLabel(painter, textX, textY, text, fontWeight == 700 ? font : nullptr, textColour);
}
