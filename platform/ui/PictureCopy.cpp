/*
 * Decides when a picture drawn once can be copied in place of drawing again, and builds the keys
 * it is cached under. ExactCopyRatio checks the painter, CopyPainterState moves that painter's
 * state onto the one drawing the picture, and PictureKey's AddPainter and AddFont put the same
 * state into the key, so a cached picture is reused only for the state it was drawn with.
 */
#include "platform/ui/PictureCopy.h"

#include <QFont>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace {

bool Whole(qreal v)
{
    // True for whole numbers only: 2.0 passes, 1.5 fails.
    return v == std::floor(v);
}

// A pen or brush is keyed by its colour and pattern; a gradient or a
// texture could not be.
bool Keyable(Qt::BrushStyle style)
{
    return style == Qt::NoBrush || style == Qt::SolidPattern;
}

} // namespace

int ExactCopyRatio(const QPainter& painter)
{
    if (!painter.isActive() || !painter.paintEngine() || !painter.device()) return 0;
    if (painter.paintEngine()->type() != QPaintEngine::Raster) return 0;
    if (painter.device()->devType() != QInternal::Widget) return 0;
    // Any other opacity or composition mode would blend the copy differently from drawing
    // directly.
    if (painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return 0;
    const qreal ratio = painter.device()->devicePixelRatio();
    if (ratio < 1 || !Whole(ratio)) return 0;
    const QTransform t = painter.deviceTransform();
    // Only translation plus scaling by exactly the ratio passes: at ratio 2, scale 2 moved by (10,
    // 4) passes; a move of 10.5 fails, as the copy would fall between device pixels.
    if (t.m12() != 0 || t.m21() != 0 || t.m13() != 0 || t.m23() != 0 || t.m33() != 1) return 0;
    if (t.m11() != ratio || t.m22() != ratio || !Whole(t.dx()) || !Whole(t.dy())) return 0;
    if (!Keyable(painter.brush().style()) || !Keyable(painter.pen().brush().style())) return 0;
    return int(ratio);
}

void CopyPainterState(const QPainter& from, QPainter& target)
{
    target.setPen(from.pen());
    target.setBrush(from.brush());
    target.setFont(from.font());
    target.setRenderHints(from.renderHints());
    target.setLayoutDirection(from.layoutDirection());
    target.setBackground(from.background());
    target.setBackgroundMode(from.backgroundMode());
    target.setBrushOrigin(from.brushOrigin());
}

PictureKey& PictureKey::AddPainter(const QPainter& painter)
{
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    // Colours go in as 64-bit RGBA so that no precision is lost; the qreal width goes in as four
    // 16-bit pieces.
    return *this << pen.color().rgba64() << qint32(pen.style()) << qint32(pen.capStyle())
                 << qint32(pen.joinStyle()) << pen.widthF() << brush.color().rgba64() << qint32(brush.style())
                 << qint32(painter.renderHints()) << qint32(painter.layoutDirection())
                 << qint32(painter.backgroundMode()) << painter.background().color().rgba64();
}

PictureKey& PictureKey::AddFont(const QFont& font)
{
    return *this << font.key();
}
