#include "platform/ui/ApplicationStyle.h"

#include "platform/ui/PictureCopy.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>

#include <atomic>

namespace {

// Each style's pictures are its own: two styles alive at once (a test's
// plain one beside the application's) never share a cached bar.
std::atomic<int> styleSerials{0};

// The largest picture worth keeping; a bar beyond it is drawn as it comes.
constexpr qint64 MaxCachedPixels = qint64(1) << 22;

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
    dpr = painter ? ExactCopyRatio(*painter) : 0;
    if (!dpr) return QString();
    // A transient bar fades in and out by an animation of its own.
    if (proxy()->styleHint(SH_ScrollBar_Transient, option, widget)) return QString();
    const QRect slider = proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    const int ends = (bar->sliderPosition == bar->minimum) | (bar->sliderPosition == bar->maximum) << 1 |
                     (bar->sliderValue == bar->minimum) << 2 | (bar->sliderValue == bar->maximum) << 3;
    PictureKey key("parlowen-scrollbar");
    key << qint32(serial) << static_cast<const void*>(baseStyle()) << qint32(dpr) << qint32(rect.width())
        << qint32(rect.height()) << quint32(bar->state) << quint32(bar->subControls)
        << quint32(bar->activeSubControls) << qint32(bar->direction) << bar->palette.cacheKey()
        << qint32(bar->palette.currentColorGroup()) << qint32(bar->orientation) << qint32(bar->minimum)
        << qint32(bar->maximum) << qint32(bar->singleStep) << qint32(bar->pageStep) << qint32(bar->upsideDown)
        << qint32(ends) << qint32(bar->tickPosition) << qint32(bar->tickInterval) << qint32(bar->dialWrapping)
        << qint32(slider.x()) << qint32(slider.y()) << qint32(slider.width()) << qint32(slider.height());
    key.AddPainter(*painter);
    return key.Text();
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
        QPainter offscreen(&picture);
        CopyPainterState(*painter, offscreen);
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
