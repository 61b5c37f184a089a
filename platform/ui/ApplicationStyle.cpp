#include "platform/ui/ApplicationStyle.h"

#include "platform/ui/PictureCopy.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <atomic>
#include <functional>

namespace {

// Each style's pictures are its own: two styles alive at once (a test's
// plain one beside the application's) never share a cached bar.
std::atomic<int> styleSerials{0};

// The largest picture worth keeping; a control beyond it is drawn as it comes.
constexpr qint64 MaxCachedPixels = qint64(1) << 22;

// The rows under a title bar that are looked at for paint.
constexpr int TitleBarMargin = 4;

// A picture of what draw paints over area, at the painter's ratio and on its
// pen, brush, font and hints, in the painter's own coordinates.
QPixmap Picture(const QRect& area, int dpr, const QPainter& like, const std::function<void(QPainter&)>& draw)
{
    QPixmap picture(area.size() * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter offscreen(&picture);
    CopyPainterState(like, offscreen);
    offscreen.translate(-area.topLeft());
    draw(offscreen);
    return picture;
}

// Whether nothing was painted in rows first to last (in device pixels) of the picture.
bool RowsClear(const QImage& image, int first, int last)
{
    for (int y = std::max(first, 0); y <= last && y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x])) return false;
    }
    return true;
}

// How far in from the edges of the picture anything was painted: 1 for a
// frame of one pixel, the whole half for a picture painted in the middle.
int BorderDepth(const QImage& image)
{
    int depth = 0;
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const int fromTopOrBottom = std::min(y, h - 1 - y);
        for (int x = 0; x < w; ++x)
            if (qAlpha(row[x])) depth = std::max(depth, std::min({x, w - 1 - x, fromTopOrBottom}) + 1);
    }
    return depth;
}

// What tells the font of an option's metrics apart: the metrics carry no
// font to compare.
void AddMetrics(PictureKey& key, const QFontMetrics& m)
{
    key << qint32(m.height()) << qint32(m.ascent()) << qint32(m.averageCharWidth()) << qint32(m.maxWidth())
        << qint32(m.xHeight()) << qint32(m.leading());
}

// The option as the class a key is made for, when it is exactly that class
// at the version the key knows; null for anything else (a later version, or
// a class derived from it, may carry what the key does not hold).
template <typename Option> const Option* ExactOption(const QStyleOption* option)
{
    return option && option->type == Option::Type && option->version == Option::Version
               ? static_cast<const Option*>(option)
               : nullptr;
}

// The painter's device pixel ratio for a picture of rect; 0 where none is
// to be made.
int PictureRatio(const QRect& rect, const QPainter* painter)
{
    if (!painter || rect.isEmpty() || qint64(rect.width()) * rect.height() > MaxCachedPixels) return 0;
    return ExactCopyRatio(*painter);
}

// A frame thicker than this is drawn as it comes.
constexpr int MaxFrameDepth = 16;

// A window frame is painted under a clip of many rects (the frame less the
// form inside it), and so is a scroll bar beside a form's other widgets;
// under such a clip the raster engine copies a picture scan line by scan
// line, handing a copy of 96 lines or more to its thread pool: every picture
// goes in slices below that.
constexpr int SliceRows = 64;

void DrawTall(QPainter& painter, int x, int y, const QPixmap& strip, int dpr)
{
    const int rows = strip.height();
    for (int top = 0; top < rows; top += SliceRows * dpr)
        painter.drawPixmap(QPointF(x, y + top / dpr), strip,
                           QRectF(0, top, strip.width(), std::min(SliceRows * dpr, rows - top)));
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

PictureKey CApplicationStyle::LookKey(const char* kind, const QStyleOption& option, const QPainter& painter,
                                      int dpr) const
{
    PictureKey key(kind);
    key << qint32(serial) << static_cast<const void*>(baseStyle()) << qint32(dpr) << qint32(option.rect.x())
        << qint32(option.rect.y()) << qint32(option.rect.width()) << qint32(option.rect.height())
        << quint32(option.state) << qint32(option.direction) << qint32(option.palette.currentColorGroup());
    // The palette by its brushes, not its cache key: a widget given a palette
    // of its own holds a palette of a new key however alike its colours, and
    // every new window of a form would miss the pictures of the one before.
    bool plain = true;
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QBrush& brush =
                option.palette.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role));
            plain = plain && (brush.style() == Qt::SolidPattern || brush.style() == Qt::NoBrush);
            key << brush.color().rgba64() << qint32(brush.style());
        }
    // A gradient or texture is not all in its colour and style.
    if (!plain) key << option.palette.cacheKey();
    key.AddPainter(painter);
    return key;
}

// The key holds everything of the option the wrapped style draws from, with
// the slider's value replaced by where its slider lies in pixels (and whether
// it stands at either end), so that scrolling by less than a pixel, or a list
// of another length whose slider looks the same, finds the same picture.
QString CApplicationStyle::ScrollBarKey(const QStyleOptionComplex* option, const QPainter* painter,
                                        const QWidget* widget, int& dpr) const
{
    const auto* bar = ExactOption<QStyleOptionSlider>(option);
    // Only a bar that fills its widget: the standard styles place its arrows
    // and slider from the widget's origin whatever the rect says, and draw a
    // pixel or so beyond its edges, which only the widget's own edges cut.
    if (!bar || !widget || bar->rect != widget->rect()) return QString();
    dpr = PictureRatio(bar->rect, painter);
    if (!dpr) return QString();
    // A transient bar fades in and out by an animation of its own.
    if (proxy()->styleHint(SH_ScrollBar_Transient, option, widget)) return QString();
    const QRect slider = proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    const int ends = (bar->sliderPosition == bar->minimum) | (bar->sliderPosition == bar->maximum) << 1 |
                     (bar->sliderValue == bar->minimum) << 2 | (bar->sliderValue == bar->maximum) << 3;
    PictureKey key = LookKey("parlowen-scrollbar", *bar, *painter, dpr);
    key << quint32(bar->subControls) << quint32(bar->activeSubControls) << qint32(bar->orientation)
        << qint32(bar->minimum) << qint32(bar->maximum) << qint32(bar->singleStep) << qint32(bar->pageStep)
        << qint32(bar->upsideDown) << qint32(ends) << qint32(bar->tickPosition) << qint32(bar->tickInterval)
        << qint32(bar->dialWrapping) << qint32(slider.x()) << qint32(slider.y()) << qint32(slider.width())
        << qint32(slider.height());
    return key.Text();
}

// A child frame's title bar: its text (elided by the option's font
// metrics, drawn in the painter's font), icon, buttons and their hover and
// press, the window's state and flags. It stands at the top of its frame,
// which cuts what is drawn above and beside it; the rows under it are drawn
// into the picture too, and a style that paints there gets its own drawing.
QString CApplicationStyle::TitleBarKey(const QStyleOptionComplex* option, const QPainter* painter,
                                       const QWidget* widget, int& dpr) const
{
    const auto* bar = ExactOption<QStyleOptionTitleBar>(option);
    if (!bar || !widget || bar->rect.topLeft() != QPoint(0, 0) || bar->rect.width() != widget->width() ||
        bar->rect.height() > widget->height())
        return QString();
    dpr = PictureRatio(bar->rect, painter);
    if (!dpr) return QString();
    PictureKey key = LookKey("parlowen-titlebar", *bar, *painter, dpr);
    key << qint32(widget->height()) << quint32(bar->subControls) << quint32(bar->activeSubControls)
        << bar->text << bar->icon.cacheKey() << qint32(bar->titleBarState) << quint32(bar->titleBarFlags);
    AddMetrics(key, bar->fontMetrics);
    key.AddFont(painter->font());
    return key.Text();
}

void CApplicationStyle::DrawFromPicture(const QString& key, const QRect& rect, QRect area, int dpr,
                                        QPainter* painter, const std::function<void(QPainter&)>& draw) const
{
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = Picture(area, dpr, *painter, draw);
        if (area != rect && !RowsClear(picture.toImage(), rect.height() * dpr, area.height() * dpr)) {
            drawnDirectly.insert(key);
            draw(*painter);
            return;
        }
        QPixmapCache::insert(key, picture);
    }
    DrawTall(*painter, area.x(), area.y(), picture, dpr);
}

void CApplicationStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                           QPainter* painter, const QWidget* widget) const
{
    int dpr = 0;
    const QString key = control == CC_ScrollBar  ? ScrollBarKey(option, painter, widget, dpr)
                        : control == CC_TitleBar ? TitleBarKey(option, painter, widget, dpr)
                                                 : QString();
    if (key.isEmpty() || drawnDirectly.contains(key)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    QRect area = option->rect;
    if (control == CC_TitleBar)
        area.setBottom(std::min(area.bottom() + TitleBarMargin, widget->height() - 1));
    DrawFromPicture(key, option->rect, area, dpr, painter,
                    [&](QPainter& p) { QProxyStyle::drawComplexControl(control, option, &p, widget); });
}

// Check boxes and push buttons fill their widgets, which cut
// whatever a style draws beyond them (a focus frame); their text is elided
// by the option's font metrics and drawn in the painter's font.
QString CApplicationStyle::ButtonKey(ControlElement element, const QStyleOption* option,
                                     const QPainter* painter, const QWidget* widget, int& dpr) const
{
    const auto* button = ExactOption<QStyleOptionButton>(option);
    if (!button || !widget || button->rect != widget->rect()) return QString();
    dpr = PictureRatio(button->rect, painter);
    if (!dpr) return QString();
    PictureKey key = LookKey("parlowen-button", *button, *painter, dpr);
    key << qint32(element) << quint32(button->features) << button->text << button->icon.cacheKey()
        << qint32(button->iconSize.width()) << qint32(button->iconSize.height());
    AddMetrics(key, button->fontMetrics);
    key.AddFont(painter->font());
    return key.Text();
}

void CApplicationStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    int dpr = 0;
    // Not radio buttons: their rings are drawn antialiased one over another,
    // and drawn so over a clear picture they come out a shade apart.
    const bool button = element == CE_CheckBox || element == CE_PushButton;
    const QString key = button                  ? ButtonKey(element, option, painter, widget, dpr)
                        : element == CE_ToolBar ? ToolBarKey(option, painter, widget, dpr)
                                                : QString();
    if (key.isEmpty()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    DrawFromPicture(key, option->rect, option->rect, dpr, painter,
                    [&](QPainter& p) { QProxyStyle::drawControl(element, option, &p, widget); });
}

// A tool bar's panel fills its widget; the standard styles edge a main
// window's bars with lines as long as the bar, each pixel of which the raster
// engine fills as a span of its own, handing them to its thread pool. How
// the bar is edged depends on where it stands among the others and on
// whether it belongs to a main window.
QString CApplicationStyle::ToolBarKey(const QStyleOption* option, const QPainter* painter,
                                      const QWidget* widget, int& dpr) const
{
    const auto* bar = ExactOption<QStyleOptionToolBar>(option);
    if (!bar || !widget || bar->rect != widget->rect()) return QString();
    dpr = PictureRatio(bar->rect, painter);
    if (!dpr) return QString();
    const QWidget* parent = widget->parentWidget();
    PictureKey key = LookKey("parlowen-toolbar", *bar, *painter, dpr);
    key << qint32(bar->toolBarArea) << qint32(bar->positionOfLine) << qint32(bar->positionWithinLine)
        << quint32(bar->features) << qint32(bar->lineWidth) << qint32(bar->midLineWidth)
        << qint32(parent && parent->inherits("QMainWindow"));
    return key.Text();
}

// A child frame's window frame fills its widget; its picture is all but
// empty, so only the edges where it painted are kept, as four strips.
QString CApplicationStyle::FrameWindowKey(const QStyleOption* option, const QPainter* painter,
                                          const QWidget* widget, int& dpr) const
{
    const auto* frame = ExactOption<QStyleOptionFrame>(option);
    if (!frame || !widget || frame->rect != widget->rect()) return QString();
    dpr = PictureRatio(frame->rect, painter);
    if (!dpr) return QString();
    PictureKey key = LookKey("parlowen-framewindow", *frame, *painter, dpr);
    key << qint32(frame->lineWidth) << qint32(frame->midLineWidth) << quint32(frame->features)
        << qint32(frame->frameShape);
    return key.Text();
}

void CApplicationStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const
{
    int dpr = 0;
    const QString key = element == PE_FrameWindow ? FrameWindowKey(option, painter, widget, dpr) : QString();
    if (key.isEmpty() || drawnDirectly.contains(key)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QRect rect = option->rect;
    const auto stripKey = [&](int i) { return key + QChar(u'0' + i); };
    QPixmap strips[4];
    int depth = 0;
    bool found = true;
    for (int i = 0; i < 4 && found; ++i)
        found = QPixmapCache::find(stripKey(i), &strips[i]);
    if (found) {
        depth = strips[0].height() / dpr;
    } else {
        const QImage whole = Picture(rect, dpr, *painter, [&](QPainter& p) {
                                 QProxyStyle::drawPrimitive(element, option, &p, widget);
                             }).toImage();
        depth = (BorderDepth(whole) + dpr - 1) / dpr;
        if (depth == 0 || depth > MaxFrameDepth || 2 * depth >= std::min(rect.width(), rect.height())) {
            drawnDirectly.insert(key);
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const int w = rect.width(), h = rect.height(), d = depth;
        const QRect pieces[4] = {
            {0, 0, w, d}, {0, h - d, w, d}, {0, d, d, h - 2 * d}, {w - d, d, d, h - 2 * d}};
        for (int i = 0; i < 4; ++i) {
            const QRect& r = pieces[i];
            QImage piece = whole.copy(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
            piece.setDevicePixelRatio(dpr);
            strips[i] = QPixmap::fromImage(piece);
            QPixmapCache::insert(stripKey(i), strips[i]);
        }
    }
    const int w = rect.width(), h = rect.height(), d = depth;
    painter->drawPixmap(rect.x(), rect.y(), strips[0]);
    painter->drawPixmap(rect.x(), rect.y() + h - d, strips[1]);
    DrawTall(*painter, rect.x(), rect.y() + d, strips[2], dpr);
    DrawTall(*painter, rect.x() + w - d, rect.y() + d, strips[3], dpr);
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
