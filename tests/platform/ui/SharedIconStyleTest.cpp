#include "platform/ui/SharedIconStyle.h"
#include "platform/ui/WinApp.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The name of the style the application draws with, under any wrapper.
QString StyleName()
{
    QStyle* style = QApplication::style();
    if (auto* proxy = qobject_cast<QProxyStyle*>(style)) style = proxy->baseStyle();
    return style->name();
}

QImage Picture(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage();
}

// The style's own icons of every title-bar picture, drawn once, against the
// shared ones: the same pictures, and one icon however often a frame asks.
TEST(SharedIconStyle, GivesTheWrappedStylesTitleBarPicturesAndTheSameIconEachTime)
{
    const QString name = StyleName();
    std::unique_ptr<QStyle> plain(QStyleFactory::create(name));
    CSharedIconStyle shared(QStyleFactory::create(name));
    for (int sp = QStyle::SP_TitleBarMenuButton; sp <= int(QStyle::SP_TitleBarContextHelpButton); ++sp) {
        const auto which = QStyle::StandardPixmap(sp);
        SCOPED_TRACE(sp);
        const QIcon first = shared.standardIcon(which);
        EXPECT_EQ(Picture(first), Picture(plain->standardIcon(which)));
        EXPECT_EQ(shared.standardIcon(which).cacheKey(), first.cacheKey());
    }
    // Other pictures are the wrapped style's, made as it makes them.
    EXPECT_EQ(Picture(shared.standardIcon(QStyle::SP_ArrowBack)), Picture(plain->standardIcon(QStyle::SP_ArrowBack)));
}

// The program's application wraps the style once; two frames made after it
// carry the very same system-menu icons, and the look stays the style's kind.
TEST(SharedIconStyle, TheApplicationInstallsItOnceAndFramesShareTheirMenuIcons)
{
    const QString name = StyleName();
    QApplication::setStyle(QStyleFactory::create(name)); // as a start finds it
    {
        ASSERT_EQ(qobject_cast<CSharedIconStyle*>(QApplication::style()), nullptr);
        CWinApp app;
        auto* style = qobject_cast<CSharedIconStyle*>(QApplication::style());
        ASSERT_NE(style, nullptr);
        ASSERT_NE(style->baseStyle(), nullptr);
        EXPECT_EQ(style->baseStyle()->name(), name);
        CWinApp second;
        EXPECT_EQ(QApplication::style(), style);

        QMdiSubWindow one, two;
        const auto a = one.systemMenu()->actions(), b = two.systemMenu()->actions();
        ASSERT_EQ(a.size(), b.size());
        int withIcons = 0;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i]->icon().isNull()) continue;
            ++withIcons;
            EXPECT_EQ(a[i]->icon().cacheKey(), b[i]->icon().cacheKey()) << a[i]->text().toStdString();
        }
        EXPECT_GE(withIcons, 4); // restore, minimize, maximize, close
    }
}

} // namespace
