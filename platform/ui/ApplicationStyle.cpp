#include "platform/ui/ApplicationStyle.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>

#include <atomic>
#include <cmath>

namespace {

// Each style's pictures are its own: two styles alive at once (a test's
// plain one beside the application's) never share a cached bar.
std::atomic<int> styleSerials{0};

// The largest picture worth keeping; a bar beyond it is drawn as it comes.
constexpr qint64 MaxCachedPixels = qint64(1) << 22;

bool Integral(qreal v)
{
    return v == std::floor(v);
}

// Whether a picture drawn at the painter's scale and copied 1:1 gives the
// pixels the painter would have drawn: a raster painter on a widget, moved
// by whole device pixels and scaled by its whole device pixel ratio only,
// painting opaque over what is there. Printing, previews, scaled or rotated
// painters and other engines get the style's own drawing.
bool CopiesExactly(const QPainter* painter, int& dpr)
{
    if (!painter || !painter->isActive() || !painter->paintEngine() || !painter->device()) return false;
    if (painter->paintEngine()->type() != QPaintEngine::Raster) return false;
    if (painter->device()->devType() != QInternal::Widget) return false;
    if (painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const qreal ratio = painter->device()->devicePixelRatio();
    if (ratio < 1 || !Integral(ratio)) return false;
    const QTransform t = painter->deviceTransform();
    if (t.m12() != 0 || t.m21() != 0 || t.m13() != 0 || t.m23() != 0 || t.m33() != 1) return false;
    if (t.m11() != ratio || t.m22() != ratio || !Integral(t.dx()) || !Integral(t.dy())) return false;
    // The painter's pen and brush are keyed by colour and pattern; a
    // gradient or a texture could not be.
    const auto keyable = [](Qt::BrushStyle s) { return s == Qt::NoBrush || s == Qt::SolidPattern; };
    if (!keyable(painter->brush().style()) || !keyable(painter->pen().brush().style())) return false;
    dpr = int(ratio);
    return true;
}

} // namespace

CApplicationStyle::CApplicationStyle(QStyle* base) : QProxyStyle(base), serial(++styleSerials) {}

QIcon CApplicationStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                      const QWidget* widget) const
{
    // The title-bar pictures depend on nothing of the widget (no direction,
    // no state); an option may carry something that matters, so such a call
    // is the base style's alone.
    const bool titleBar = which >= SP_TitleBarMenuButton && which <= SP_TitleBarContextHelpButton;
    if (!titleBar || option) return QProxyStyle::standardIcon(which, option, widget);
    auto found = titleBarIcons.constFind(which);
    if (found == titleBarIcons.constEnd())
        found = titleBarIcons.insert(which, QProxyStyle::standardIcon(which, nullptr, widget));
    return *found;
}

// The key holds everything of the option the wrapped style draws from, with
// the slider's value replaced by where its slider lies in pixels (and whether
// it stands at either end), so that scrolling by less than a pixel, or a list
// of another length whose slider looks the same, finds the same picture.
// An option of a later version, or of a class derived from the slider's,
// may carry what the key does not hold: it is drawn by the wrapped style.
QString CApplicationStyle::ScrollBarKey(const QStyleOptionComplex* option, const QPainter* painter,
                                        const QWidget* widget, int& dpr) const
{
    if (!option || option->type != QStyleOption::SO_Slider || option->version != QStyleOptionSlider::Version)
        return QString();
    const auto* bar = static_cast<const QStyleOptionSlider*>(option);
    // Only a bar that fills its widget: the standard styles place its arrows
    // and slider from the widget's origin whatever the rect says, and draw a
    // pixel or so beyond its edges, which only the widget's own edges cut.
    const QRect rect = bar->rect;
    if (!widget || rect != widget->rect() || rect.isEmpty() ||
        qint64(rect.width()) * rect.height() > MaxCachedPixels)
        return QString();
    if (!CopiesExactly(painter, dpr)) return QString();
    // A transient bar fades in and out by an animation of its own.
    if (proxy()->styleHint(SH_ScrollBar_Transient, option, widget)) return QString();
    const QRect slider = proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    const QPen pen = painter->pen();
    const QBrush brush = painter->brush();
    const int ends = (bar->sliderPosition == bar->minimum) | (bar->sliderPosition == bar->maximum) << 1 |
                     (bar->sliderValue == bar->minimum) << 2 | (bar->sliderValue == bar->maximum) << 3;
    return QString::asprintf("parlowen-scrollbar %d %p|%d %d|%x %x %x %d %d|%d %d %d %d %d %d %d %d %d|"
                             "%d %d %d %d|%llx %d %d|%x %d %d %d %g|%x %d|%x %d",
                             serial, static_cast<const void*>(baseStyle()), rect.width(), rect.height(), uint(bar->state), uint(bar->subControls), uint(bar->activeSubControls),
                             int(bar->direction), int(bar->orientation), bar->minimum, bar->maximum,
                             bar->singleStep, bar->pageStep, int(bar->upsideDown), ends, int(bar->tickPosition),
                             bar->tickInterval, int(bar->dialWrapping), slider.x(), slider.y(), slider.width(),
                             slider.height(), static_cast<long long>(bar->palette.cacheKey()),
                             int(bar->palette.currentColorGroup()), dpr, pen.color().rgba(), int(pen.style()),
                             int(pen.capStyle()), int(pen.joinStyle()), pen.widthF(), brush.color().rgba(),
                             int(brush.style()), uint(painter->renderHints()), int(painter->layoutDirection()));
}

void CApplicationStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                           QPainter* painter, const QWidget* widget) const
{
    int dpr = 1;
    const QString key = control == CC_ScrollBar ? ScrollBarKey(option, painter, widget, dpr) : QString();
    if (key.isEmpty()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect rect = option->rect;
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap(rect.size() * dpr);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        // On the painter's pen, brush, font and hints, as the wrapped style
        // would have found them.
        QPainter offscreen(&picture);
        offscreen.setPen(painter->pen());
        offscreen.setBrush(painter->brush());
        offscreen.setFont(painter->font());
        offscreen.setRenderHints(painter->renderHints());
        offscreen.setLayoutDirection(painter->layoutDirection());
        offscreen.setBackground(painter->background());
        offscreen.setBackgroundMode(painter->backgroundMode());
        offscreen.setBrushOrigin(painter->brushOrigin());
        QProxyStyle::drawComplexControl(control, option, &offscreen, widget);
        offscreen.end();
        QPixmapCache::insert(key, picture);
    }
    painter->drawPixmap(0, 0, picture);
}

void CApplicationStyle::Install()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QStyle* current = QApplication::style();
    if (qobject_cast<CApplicationStyle*>(current)) return;
    // A fresh copy of the style in use (the user's -style choice included),
    // so that the one the application owns is not wrapped while it deletes it.
    QApplication::setStyle(new CApplicationStyle(QStyleFactory::create(current->name())));
}
