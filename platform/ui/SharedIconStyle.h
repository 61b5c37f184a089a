#pragma once
// The application's style with one change: the title-bar icons it hands out
// are made once and shared. Every child frame asks for five of them when it
// is constructed (its system menu and its title bar), and the standard style
// reads and decodes each from its pictures again every time; the icons never
// change while the program runs, so every frame after the first gets the same
// ones. Everything else, the look included, is the wrapped style's own.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

class CSharedIconStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Wraps base (the default style when null) and takes ownership of it.
    explicit CSharedIconStyle(QStyle* base = nullptr);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // Wraps the running application's style in a CSharedIconStyle, once.
    static void Install();

private:
    mutable QHash<int, QIcon> titleBarIcons;
};
