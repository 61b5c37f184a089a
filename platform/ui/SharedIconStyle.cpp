#include "platform/ui/SharedIconStyle.h"

#include <QApplication>
#include <QStyleFactory>

CSharedIconStyle::CSharedIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon CSharedIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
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

void CSharedIconStyle::Install()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QStyle* current = QApplication::style();
    if (qobject_cast<CSharedIconStyle*>(current)) return;
    // A fresh copy of the style in use (the user's -style choice included),
    // so that the one the application owns is not wrapped while it deletes it.
    QApplication::setStyle(new CSharedIconStyle(QStyleFactory::create(current->name())));
}
