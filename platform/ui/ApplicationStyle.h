#pragma once
// The application's style: the wrapped style's look, drawn cheaper where it
// pays.
//
// - The title-bar icons it hands out are made once and shared. Every child
//   frame asks for five of them when it is constructed (its system menu and
//   its title bar), and the standard style reads and decodes each from its
//   pictures again every time; the icons never change while the program
//   runs, so every frame after the first gets the same ones.
// - Scroll bars, buttons and check boxes, tool bars, the child frames' title
//   bars and window frames are copied from pictures the wrapped style drew
//   once per look, tall ones in slices. A scroll bar's
//   groove and slider and a window's frame are outlined with tall one-pixel
//   lines, and the raster engine hands every fill of a hundred scan lines or
//   more to its thread pool; a title bar shapes and elides its text. A form
//   with a dozen grids repaints a dozen bars and its frame each time it
//   switches what it shows, and the hand-offs cost far more than the
//   pixels. A plain copy of a picture is one blend on the painting thread.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include "platform/ui/PictureCopy.h"

#include <QHash>
#include <QIcon>
#include <QProxyStyle>
#include <QSet>
#include <QString>

#include <functional>

class CApplicationStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Wraps base (the default style when null) and takes ownership of it.
    explicit CApplicationStyle(QStyle* base = nullptr);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    // Wraps the running application's style in a CApplicationStyle, once.
    static void Install();

private:
    // The cache keys of the pictures the wrapped style would draw for these
    // controls on this painter, or an empty string where the picture may not
    // be copied (see the definitions); dpr is set to the painter's device
    // pixel ratio.
    QString ScrollBarKey(const QStyleOptionComplex* option, const QPainter* painter, const QWidget* widget,
                         int& dpr) const;
    QString TitleBarKey(const QStyleOptionComplex* option, const QPainter* painter, const QWidget* widget,
                        int& dpr) const;
    QString FrameWindowKey(const QStyleOption* option, const QPainter* painter, const QWidget* widget,
                           int& dpr) const;
    QString ToolBarKey(const QStyleOption* option, const QPainter* painter, const QWidget* widget,
                       int& dpr) const;
    QString ButtonKey(ControlElement element, const QStyleOption* option, const QPainter* painter,
                      const QWidget* widget, int& dpr) const;
    // Copies the picture under key onto the painter at area's top-left (in
    // slices short enough to stay on the painting thread), made
    // by draw over area when missing. Where area reaches below rect, the
    // rows between must be left clear by draw, or draw paints directly.
    void DrawFromPicture(const QString& key, const QRect& rect, QRect area, int dpr, QPainter* painter,
                         const std::function<void(QPainter&)>& draw) const;
    // What every key holds: this style, the ratio, the option's rect, state,
    // direction and palette, and the painter's pen, brush and hints.
    PictureKey LookKey(const char* kind, const QStyleOption& option, const QPainter& painter, int dpr) const;

    const int serial;
    mutable QHash<int, QIcon> titleBarIcons;
    // Looks whose pictures were found not to hold all that was drawn.
    mutable QSet<QString> drawnDirectly;
};
