#include "platform/ui/ApplicationStyle.h"
#include "platform/ui/WinApp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>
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
TEST(ApplicationStyle, GivesTheWrappedStylesTitleBarPicturesAndTheSameIconEachTime)
{
    const QString name = StyleName();
    std::unique_ptr<QStyle> plain(QStyleFactory::create(name));
    CApplicationStyle shared(QStyleFactory::create(name));
    for (int sp = QStyle::SP_TitleBarMenuButton; sp <= int(QStyle::SP_TitleBarContextHelpButton); ++sp) {
        const auto which = QStyle::StandardPixmap(sp);
        SCOPED_TRACE(sp);
        const QIcon first = shared.standardIcon(which);
        EXPECT_EQ(Picture(first), Picture(plain->standardIcon(which)));
        EXPECT_EQ(shared.standardIcon(which).cacheKey(), first.cacheKey());
    }
    // Other pictures are the wrapped style's, made as it makes them.
    EXPECT_EQ(Picture(shared.standardIcon(QStyle::SP_ArrowBack)),
              Picture(plain->standardIcon(QStyle::SP_ArrowBack)));
}

// The program's application wraps the style once; two frames made after it
// carry the very same system-menu icons, and the look stays the style's kind.
TEST(ApplicationStyle, TheApplicationInstallsItOnceAndFramesShareTheirMenuIcons)
{
    const QString name = StyleName();
    QApplication::setStyle(QStyleFactory::create(name)); // as a start finds it
    {
        ASSERT_EQ(qobject_cast<CApplicationStyle*>(QApplication::style()), nullptr);
        CWinApp app;
        auto* style = qobject_cast<CApplicationStyle*>(QApplication::style());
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

// Equal pictures, or where they first differ.
testing::AssertionResult SamePixels(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height()
                                           << " against " << expected.width() << "x" << expected.height();
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32),
                 e = expected.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != e.pixel(x, y))
                return testing::AssertionFailure() << "at " << x << "," << y << ": " << std::hex
                                                   << a.pixel(x, y) << " against " << e.pixel(x, y);
    return testing::AssertionSuccess();
}

// The wrapped style, counting the scroll bars it is asked to draw.
class CountingStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control == CC_ScrollBar) ++bars;
        if (control == CC_TitleBar) ++titleBars;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameWindow) ++frames;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_CheckBox || element == CE_PushButton) ++buttons;
        if (element == CE_ToolBar) ++toolBars;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable int buttons = 0;
    mutable int toolBars = 0;
    mutable int bars = 0;
    mutable int titleBars = 0;
    mutable int frames = 0;
};

// A widget that paints one scroll bar of a given option through a given
// style, on a background of its own, the painter prepared by the test.
class BarPainter : public QWidget
{
public:
    QStyle* style = nullptr;
    QStyleOptionSlider option;
    std::function<void(QPainter&)> prepare;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(200, 30, 90));
        if (prepare) prepare(painter);
        style->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    }
};

struct BarCase
{
    const char* name;
    Qt::Orientation orientation;
    QSize size;
    int minimum, maximum, value, pageStep;
    QStyle::State add, remove;
    QStyle::SubControls active;
    Qt::LayoutDirection direction;
};

QStyleOptionSlider BarOption(const BarCase& c, const QWidget& host)
{
    QStyleOptionSlider o;
    o.initFrom(&host);
    o.rect = QRect(QPoint(0, 0), c.size);
    o.orientation = c.orientation;
    o.minimum = c.minimum;
    o.maximum = c.maximum;
    o.sliderPosition = o.sliderValue = c.value;
    o.pageStep = c.pageStep;
    o.singleStep = 1;
    o.subControls = QStyle::SC_All;
    o.activeSubControls = c.active;
    o.state = (o.state | QStyle::State_Enabled | QStyle::State_Active | c.add) & ~c.remove;
    if (c.orientation == Qt::Horizontal) o.state |= QStyle::State_Horizontal;
    o.direction = c.direction;
    return o;
}

// clang-format off
const BarCase barCases[] = {
    {"tall", Qt::Vertical, {16, 400}, 0, 1000, 0, 35, {}, {}, QStyle::SC_None, Qt::LeftToRight},
    {"tall, slider in the middle", Qt::Vertical, {16, 400}, 0, 1000, 500, 35, {}, {}, QStyle::SC_None,
     Qt::LeftToRight},
    {"tall, slider at the end", Qt::Vertical, {16, 400}, 0, 1000, 1000, 35, {}, {}, QStyle::SC_None,
     Qt::LeftToRight},
    {"nothing to scroll", Qt::Vertical, {16, 300}, 0, 0, 0, 35, {}, {}, QStyle::SC_None, Qt::LeftToRight},
    {"wide", Qt::Horizontal, {500, 16}, 0, 12, 4, 3, {}, {}, QStyle::SC_None, Qt::LeftToRight},
    {"wide, right to left", Qt::Horizontal, {500, 16}, 0, 12, 4, 3, {}, {}, QStyle::SC_None, Qt::RightToLeft},
    {"disabled", Qt::Vertical, {16, 200}, 0, 100, 30, 10, {}, QStyle::State_Enabled, QStyle::SC_None,
     Qt::LeftToRight},
    {"inactive window", Qt::Vertical, {16, 200}, 0, 100, 30, 10, {}, QStyle::State_Active, QStyle::SC_None,
     Qt::LeftToRight},
    {"slider hovered", Qt::Vertical, {16, 200}, 0, 100, 30, 10, QStyle::State_MouseOver, {},
     QStyle::SC_ScrollBarSlider, Qt::LeftToRight},
    {"slider pressed", Qt::Vertical, {16, 200}, 0, 100, 30, 10, QStyle::State_Sunken, {},
     QStyle::SC_ScrollBarSlider, Qt::LeftToRight},
    {"down arrow pressed", Qt::Vertical, {16, 200}, 0, 100, 30, 10, QStyle::State_Sunken, {},
     QStyle::SC_ScrollBarAddLine, Qt::LeftToRight},
    {"left arrow hovered", Qt::Horizontal, {200, 16}, 0, 100, 30, 10, QStyle::State_MouseOver, {},
     QStyle::SC_ScrollBarSubLine, Qt::LeftToRight},
    {"short", Qt::Vertical, {16, 20}, 0, 100, 30, 10, {}, {}, QStyle::SC_None, Qt::LeftToRight},
};
// clang-format on

class ApplicationStyleBars : public testing::Test
{
protected:
    void SetUp() override
    {
        QPixmapCache::clear();
        const QString name = StyleName();
        plain.reset(QStyleFactory::create(name));
        counting = new CountingStyle(QStyleFactory::create(name));
        cached = std::make_unique<CApplicationStyle>(counting);
    }

    // Painted through the cache twice, the picture is the plain style's own,
    // and the wrapped style drew it once.
    void ExpectDrawnOnce(const std::function<QImage(QStyle*)>& paint, const int& drawn)
    {
        const QImage expected = paint(plain.get());
        const int before = drawn;
        EXPECT_TRUE(SamePixels(paint(cached.get()), expected));
        EXPECT_TRUE(SamePixels(paint(cached.get()), expected));
        EXPECT_EQ(drawn, before + 1);
    }

    // On a widget of the bar's size unless another size is given.
    QImage Paint(QStyle* style, const QStyleOptionSlider& option, QSize size = QSize())
    {
        host.resize(size.isValid() ? size : option.rect.size());
        host.style = style;
        host.option = option;
        return host.grab().toImage();
    }

    std::unique_ptr<QStyle> plain;
    CountingStyle* counting = nullptr; // owned by cached
    std::unique_ptr<CApplicationStyle> cached;
    BarPainter host;
};

// Every look of a bar comes out of the cache pixel for pixel as the wrapped
// style draws it, and a second paint of the same look is a copy.
TEST_F(ApplicationStyleBars, ABarIsTheWrappedStylesPictureAndIsDrawnOncePerLook)
{
    for (const auto& c : barCases) {
        SCOPED_TRACE(c.name);
        const QStyleOptionSlider option = BarOption(c, host);
        ExpectDrawnOnce([&](QStyle* style) { return Paint(style, option); }, counting->bars);
    }
}

// What changes the picture finds a new one: the slider moved, the range,
// the state, the palette, the size. A value that leaves the slider on the
// same pixels, or another palette of the same colours, keeps the picture.
TEST_F(ApplicationStyleBars, AChangedBarGetsItsNewPicture)
{
    const QStyleOptionSlider base = BarOption(barCases[1], host);
    ASSERT_TRUE(SamePixels(Paint(cached.get(), base), Paint(plain.get(), base)));
    struct Change
    {
        const char* name;
        std::function<void(QStyleOptionSlider&)> apply;
        bool drawnAgain;
    } changes[] = {
        {"slider moved", [](QStyleOptionSlider& o) { o.sliderPosition = o.sliderValue = 700; }, true},
        {"range grown", [](QStyleOptionSlider& o) { o.maximum = 5000; }, true},
        {"page step", [](QStyleOptionSlider& o) { o.pageStep = 400; }, true},
        {"hovered",
         [](QStyleOptionSlider& o) {
             o.state |= QStyle::State_MouseOver;
             o.activeSubControls = QStyle::SC_ScrollBarSlider;
         },
         true},
        {"disabled", [](QStyleOptionSlider& o) { o.state &= ~QStyle::State_Enabled; }, true},
        {"palette", [](QStyleOptionSlider& o) { o.palette.setColor(QPalette::Button, QColor(20, 160, 40)); },
         true},
        {"colour group", [](QStyleOptionSlider& o) { o.palette.setCurrentColorGroup(QPalette::Inactive); },
         true},
        {"a palette of its own with the same colours",
         [](QStyleOptionSlider& o) {
             const QColor button = o.palette.color(QPalette::Button);
             o.palette.setColor(QPalette::Button, QColor(20, 160, 40));
             o.palette.setColor(QPalette::Button, button);
         },
         false},
        {"taller", [](QStyleOptionSlider& o) { o.rect.setHeight(410); }, true},
        {"less than a pixel", [](QStyleOptionSlider& o) { o.sliderPosition = o.sliderValue = 501; }, false},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        QStyleOptionSlider option = base;
        change.apply(option);
        const QImage expected = Paint(plain.get(), option);
        const int before = counting->bars;
        EXPECT_TRUE(SamePixels(Paint(cached.get(), option), expected));
        EXPECT_EQ(counting->bars, before + (change.drawnAgain ? 1 : 0));
    }
}

// Painters a copy would not match get the wrapped style's own drawing every
// time: another device, a scaled, half-pixel or faded painter; so does a bar
// that does not fill its widget (at the origin or away from it), and an
// option of a later version than the key knows.
TEST_F(ApplicationStyleBars, PaintersACopyWouldNotMatchAreDrawnByTheWrappedStyle)
{
    const QStyleOptionSlider option = BarOption(barCases[1], host);
    struct Case
    {
        const char* name;
        std::function<void(QPainter&)> prepare;
    } cases[] = {
        {"scaled", [](QPainter& p) { p.scale(1.25, 1.25); }},
        {"half a pixel", [](QPainter& p) { p.translate(0.5, 0); }},
        {"faded", [](QPainter& p) { p.setOpacity(0.5); }},
        {"rotated",
         [](QPainter& p) {
             p.rotate(90);
             p.translate(0, -16);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.prepare = c.prepare;
        const QImage expected = Paint(plain.get(), option);
        const int before = counting->bars;
        EXPECT_TRUE(SamePixels(Paint(cached.get(), option), expected));
        EXPECT_TRUE(SamePixels(Paint(cached.get(), option), expected));
        EXPECT_EQ(counting->bars, before + 2);
    }
    host.prepare = nullptr;

    QImage onImage(100, 420, QImage::Format_ARGB32_Premultiplied), plainImage = onImage;
    onImage.fill(Qt::white);
    plainImage.fill(Qt::white);
    const int before = counting->bars;
    for (int i = 0; i < 2; ++i) {
        QPainter painter(&onImage);
        cached->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &host);
    }
    {
        QPainter painter(&plainImage);
        plain->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &host);
        plain->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &host);
    }
    EXPECT_TRUE(SamePixels(onImage, plainImage));
    EXPECT_EQ(counting->bars, before + 2);

    QStyleOptionSlider moved = option;
    moved.rect.translate(3, 2);
    const QSize around = moved.rect.size() + QSize(6, 4);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(SamePixels(Paint(cached.get(), moved, around), Paint(plain.get(), moved, around)));
        EXPECT_TRUE(SamePixels(Paint(cached.get(), option, around), Paint(plain.get(), option, around)));
    }
    EXPECT_EQ(counting->bars, before + 6);

    // (An option's assignment keeps its own version.)
    host.resize(option.rect.size());
    host.style = cached.get();
    host.option = option;
    host.option.version = QStyleOptionSlider::Version + 1;
    host.grab();
    host.grab();
    EXPECT_EQ(counting->bars, before + 8);
}

// A bar partly covered by a form's other widgets is painted under a clip of
// many rectangles, where its picture is copied a few rows at a time: every
// row of a tall or wide bar comes out where the wrapped style draws it.
TEST_F(ApplicationStyleBars, ABarUnderAClipOfManyRectanglesIsItsPicture)
{
    for (const auto& c : {barCases[1], barCases[4]}) {
        SCOPED_TRACE(c.name);
        const QStyleOptionSlider option = BarOption(c, host);
        QRegion stripes;
        for (int y = 0; y < c.size.height(); y += 3)
            for (int x = 0; x < c.size.width(); x += 5)
                stripes += QRect(x, y, 3, 2);
        ExpectDrawnOnce(
            [&](QStyle* style) {
                host.resize(c.size);
                host.style = style;
                host.option = option;
                QImage image(c.size, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::white);
                host.render(&image, QPoint(), stripes);
                return image;
            },
            counting->bars);
    }
}

// A real scroll bar of the application's style, hovered and moved as a user
// does, looks as the plain style draws it.
TEST_F(ApplicationStyleBars, ARealScrollBarLooksAsThePlainStyleDrawsIt)
{
    QScrollBar real(Qt::Vertical), other(Qt::Vertical);
    for (QScrollBar* bar : {&real, &other}) {
        bar->resize(16, 300);
        bar->setRange(0, 99999);
        bar->setPageStep(35);
    }
    real.setStyle(cached.get());
    other.setStyle(plain.get());
    for (int value : {0, 50000, 50001, 99999}) {
        SCOPED_TRACE(value);
        real.setValue(value);
        other.setValue(value);
        EXPECT_TRUE(SamePixels(real.grab().toImage(), other.grab().toImage()));
    }
    EXPECT_EQ(counting->bars, 3); // 50000 and 50001 share their pixels
}

// A widget that paints what the test gives it.
class Canvas : public QWidget
{
public:
    std::function<void(QPainter&)> paint;
    QColor background{200, 30, 90};

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), background);
        paint(painter);
    }
};

// A style that paints a title bar's shadow under it and fills a window's
// frame all over: pictures of the bar or of the frame's edges would not
// hold them.
class SpillingStyle : public CountingStyle
{
public:
    using CountingStyle::CountingStyle;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        CountingStyle::drawComplexControl(control, option, painter, widget);
        // Two rows of shadow, a row below the bar.
        if (control == CC_TitleBar)
            painter->fillRect(0, option->rect.bottom() + 2, option->rect.width(), 2, Qt::darkGray);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        CountingStyle::drawPrimitive(element, option, painter, widget);
        if (element == PE_FrameWindow)
            painter->fillRect(option->rect.adjusted(20, 20, -20, -20), Qt::darkCyan);
    }
};

class ApplicationStyleFrames : public ApplicationStyleBars
{
protected:
    QStyleOptionTitleBar TitleOption(const QString& text, bool active)
    {
        QStyleOptionTitleBar o;
        o.initFrom(&canvas);
        o.rect = QRect(0, 0, canvas.width(), plain->pixelMetric(QStyle::PM_TitleBarHeight, &o, &canvas));
        o.text = text;
        o.icon = plain->standardIcon(QStyle::SP_TitleBarMenuButton);
        o.subControls = QStyle::SC_All;
        o.activeSubControls = QStyle::SC_None;
        o.titleBarFlags = Qt::SubWindow | Qt::WindowSystemMenuHint | Qt::WindowTitleHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
        o.titleBarState = active ? int(QStyle::State_Active) : 0;
        o.state = (o.state | QStyle::State_Enabled) & ~QStyle::State_Active;
        if (active) o.state |= QStyle::State_Active;
        return o;
    }
    QStyleOptionFrame FrameOption(bool active)
    {
        QStyleOptionFrame o;
        o.initFrom(&canvas);
        o.rect = canvas.rect();
        o.lineWidth = plain->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &canvas);
        o.state.setFlag(QStyle::State_Active, active);
        return o;
    }
    QImage TitleBar(QStyle* style, const QStyleOptionTitleBar& option, const QFont& font)
    {
        canvas.paint = [&](QPainter& p) {
            p.setFont(font);
            style->drawComplexControl(QStyle::CC_TitleBar, &option, &p, &canvas);
        };
        return canvas.grab().toImage();
    }
    QImage Frame(QStyle* style, const QStyleOptionFrame& option)
    {
        canvas.paint = [&](QPainter& p) {
            style->drawPrimitive(QStyle::PE_FrameWindow, &option, &p, &canvas);
        };
        return canvas.grab().toImage();
    }

    // Each case on backgrounds of several shades, each time from no picture:
    // where a style draws antialiased edges one over another, a picture
    // drawn over nothing could round them a shade apart from drawing them
    // over the background.
    void OnBackgrounds(const std::function<void()>& cases)
    {
        for (const QColor background : {QColor(200, 30, 90), QColor(239, 239, 239), QColor(40, 40, 40)}) {
            SCOPED_TRACE(background.name().toStdString());
            canvas.background = background;
            QPixmapCache::clear();
            cases();
        }
    }

    Canvas canvas;
};

// Every look of a title bar comes from its picture as the wrapped style draws
// it, once per look; what changes the look (text, font, icon, state, a
// hovered or pressed button, the window's state) draws it anew.
TEST_F(ApplicationStyleFrames, TitleBarsAreTheWrappedStylesPicturesDrawnOncePerLook)
{
    canvas.resize(420, 260);
    QFont font = canvas.font();
    const QString title = QStringLiteral("Bill of Quantities Form");
    struct Look
    {
        const char* name;
        std::function<void(QStyleOptionTitleBar&, QFont&)> apply;
    } looks[] = {
        {"active", [](QStyleOptionTitleBar&, QFont&) {}},
        {"inactive", [&](QStyleOptionTitleBar& o, QFont&) { o = TitleOption(title, false); }},
        {"other text", [](QStyleOptionTitleBar& o, QFont&) { o.text = QStringLiteral("Materials Form"); }},
        {"elided text", [](QStyleOptionTitleBar& o, QFont&) { o.text = QString(80, QLatin1Char('W')); }},
        {"bold font", [](QStyleOptionTitleBar&, QFont& f) { f.setBold(true); }},
        {"larger font", [](QStyleOptionTitleBar&, QFont& f) { f.setPixelSize(17); }},
        {"close hovered",
         [](QStyleOptionTitleBar& o, QFont&) {
             o.state |= QStyle::State_MouseOver;
             o.activeSubControls = QStyle::SC_TitleBarCloseButton;
         }},
        {"close pressed",
         [](QStyleOptionTitleBar& o, QFont&) {
             o.state |= QStyle::State_Sunken;
             o.activeSubControls = QStyle::SC_TitleBarCloseButton;
         }},
        {"minimized", [](QStyleOptionTitleBar& o, QFont&) { o.titleBarState |= Qt::WindowMinimized; }},
        {"other icon",
         [&](QStyleOptionTitleBar& o, QFont&) {
             QPixmap p(16, 16);
             p.fill(Qt::darkGreen);
             o.icon = QIcon(p);
         }},
        {"right to left", [](QStyleOptionTitleBar& o, QFont&) { o.direction = Qt::RightToLeft; }},
    };
    OnBackgrounds([&] {
        for (const auto& look : looks) {
            SCOPED_TRACE(look.name);
            QStyleOptionTitleBar option = TitleOption(title, true);
            QFont f = font;
            look.apply(option, f);
            ExpectDrawnOnce([&](QStyle* style) { return TitleBar(style, option, f); }, counting->titleBars);
        }
    });
}

// A window's frame comes from strips of its edges as the wrapped style draws
// it, once per look; another size or state draws it anew.
TEST_F(ApplicationStyleFrames, WindowFramesAreTheWrappedStylesEdgesDrawnOncePerLook)
{
    const struct
    {
        QSize size;
        bool active;
    } looks[] = {{{420, 260}, true}, {{420, 260}, false}, {{421, 300}, true}, {{90, 400}, true}};
    for (const auto& look : looks) {
        SCOPED_TRACE(testing::Message()
                     << look.size.width() << "x" << look.size.height() << " " << look.active);
        canvas.resize(look.size);
        const QStyleOptionFrame option = FrameOption(look.active);
        ExpectDrawnOnce([&](QStyle* style) { return Frame(style, option); }, counting->frames);
    }
}

// A style that paints under its title bars or inside its frames gets its
// own drawing every time, with all it paints.
TEST_F(ApplicationStyleFrames, WhatAPictureWouldNotHoldIsDrawnByTheWrappedStyle)
{
    canvas.resize(420, 260);
    auto* spilling = new SpillingStyle(QStyleFactory::create(StyleName()));
    CApplicationStyle style(spilling);
    SpillingStyle reference(QStyleFactory::create(StyleName()));
    const QStyleOptionTitleBar title = TitleOption(QStringLiteral("Supplier Form"), true);
    const QStyleOptionFrame frame = FrameOption(true);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(
            SamePixels(TitleBar(&style, title, canvas.font()), TitleBar(&reference, title, canvas.font())));
        EXPECT_TRUE(SamePixels(Frame(&style, frame), Frame(&reference, frame)));
    }
    EXPECT_EQ(spilling->titleBars, 3); // the picture found wanting, then twice as it comes
    EXPECT_EQ(spilling->frames, 3);
}

// A real child frame of the application's style, active and not, renamed,
// looks as the plain style draws it.
TEST_F(ApplicationStyleFrames, ARealChildFrameLooksAsThePlainStyleDrawsIt)
{
    QMdiArea area, other;
    QMdiSubWindow* window = area.addSubWindow(new QWidget);
    QMdiSubWindow* plainWindow = other.addSubWindow(new QWidget);
    window->setStyle(cached.get());
    plainWindow->setStyle(plain.get());
    for (QMdiArea* a : {&area, &other})
        a->resize(600, 400);
    for (QMdiSubWindow* w : {window, plainWindow}) {
        w->setGeometry(10, 10, 400, 300);
        w->setWindowTitle(QStringLiteral("Materials Form"));
    }
    EXPECT_TRUE(SamePixels(window->grab().toImage(), plainWindow->grab().toImage()));
    for (QMdiSubWindow* w : {window, plainWindow})
        w->setWindowTitle(QStringLiteral("Bill of Quantities Form"));
    EXPECT_TRUE(SamePixels(window->grab().toImage(), plainWindow->grab().toImage()));
    const int titles = counting->titleBars, frames = counting->frames;
    EXPECT_TRUE(SamePixels(window->grab().toImage(), plainWindow->grab().toImage()));
    EXPECT_EQ(counting->titleBars, titles);
    EXPECT_EQ(counting->frames, frames);
}

// Every look of a tool bar's panel comes from its picture as the wrapped
// style draws it, once per look: where the bar stands in its main window and
// among the others, its handle, its state; and a bar outside a main window.
TEST_F(ApplicationStyleFrames, ToolBarsAreTheWrappedStylesPicturesDrawnOncePerLook)
{
    QMainWindow window;
    auto* bar = new Canvas;
    bar->setParent(&window);
    using O = QStyleOptionToolBar;
    struct Look
    {
        const char* name;
        QSize size;
        Qt::ToolBarArea area;
        O::ToolBarPosition line, within;
        bool inMainWindow;
        std::function<void(O&)> apply;
    } looks[] = {
        {"top, alone", {900, 30}, Qt::TopToolBarArea, O::OnlyOne, O::OnlyOne, true, {}},
        {"top, first line", {900, 30}, Qt::TopToolBarArea, O::Beginning, O::OnlyOne, true, {}},
        {"top, middle line", {900, 30}, Qt::TopToolBarArea, O::Middle, O::Beginning, true, {}},
        {"top, last line", {900, 30}, Qt::TopToolBarArea, O::End, O::End, true, {}},
        {"bottom", {900, 30}, Qt::BottomToolBarArea, O::OnlyOne, O::OnlyOne, true, {}},
        {"left", {30, 500}, Qt::LeftToolBarArea, O::OnlyOne, O::OnlyOne, true, {}},
        {"right, last", {30, 500}, Qt::RightToolBarArea, O::End, O::OnlyOne, true, {}},
        {"movable",
         {900, 30},
         Qt::TopToolBarArea,
         O::OnlyOne,
         O::OnlyOne,
         true,
         [](O& o) { o.features = O::Movable; }},
        {"inactive",
         {900, 30},
         Qt::TopToolBarArea,
         O::OnlyOne,
         O::OnlyOne,
         true,
         [](O& o) {
             o.state &= ~QStyle::State_Active;
             o.palette.setCurrentColorGroup(QPalette::Inactive);
         }},
        {"other window colour",
         {900, 30},
         Qt::TopToolBarArea,
         O::OnlyOne,
         O::OnlyOne,
         true,
         [](O& o) { o.palette.setColor(QPalette::Window, QColor(180, 200, 160)); }},
        {"outside a main window", {900, 30}, Qt::TopToolBarArea, O::OnlyOne, O::OnlyOne, false, {}},
    };
    OnBackgrounds([&] {
        for (const auto& look : looks) {
            SCOPED_TRACE(look.name);
            Canvas* target = look.inMainWindow ? bar : &canvas;
            target->resize(look.size);
            target->background = canvas.background;
            O option;
            option.initFrom(target);
            option.rect = target->rect();
            option.toolBarArea = look.area;
            option.positionOfLine = look.line;
            option.positionWithinLine = look.within;
            option.state |= QStyle::State_Enabled | QStyle::State_Active;
            if (look.area == Qt::TopToolBarArea || look.area == Qt::BottomToolBarArea)
                option.state |= QStyle::State_Horizontal;
            if (look.apply) look.apply(option);
            ExpectDrawnOnce(
                [&](QStyle* style) {
                    target->paint = [&](QPainter& p) {
                        style->drawControl(QStyle::CE_ToolBar, &option, &p, target);
                    };
                    return target->grab().toImage();
                },
                counting->toolBars);
        }
    });
}

// A real main window's tool bars of the application's style, one and then
// two of them, look as the plain style draws them; painting them again
// draws nothing anew.
TEST_F(ApplicationStyleFrames, RealToolBarsLookAsThePlainStyleDrawsThem)
{
    QMainWindow window, plainWindow;
    const auto addBar = [](QMainWindow& w, QStyle* style, const QString& title) {
        QToolBar* bar = w.addToolBar(title);
        bar->setStyle(style);
        for (const char* text : {"S", "C", "M", "Mc", "P", "BQ"})
            bar->addAction(QString::fromLatin1(text));
        bar->addSeparator();
        bar->addAction(QStringLiteral("Su"));
    };
    window.setStyle(cached.get());
    plainWindow.setStyle(plain.get());
    for (QMainWindow* w : {&window, &plainWindow})
        w->resize(900, 300);
    addBar(window, cached.get(), QStringLiteral("Standard"));
    addBar(plainWindow, plain.get(), QStringLiteral("Standard"));
    EXPECT_TRUE(SamePixels(window.grab().toImage(), plainWindow.grab().toImage()));
    window.addToolBarBreak();
    plainWindow.addToolBarBreak();
    addBar(window, cached.get(), QStringLiteral("Forms"));
    addBar(plainWindow, plain.get(), QStringLiteral("Forms"));
    EXPECT_TRUE(SamePixels(window.grab().toImage(), plainWindow.grab().toImage()));
    const int drawn = counting->toolBars;
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(SamePixels(window.grab().toImage(), plainWindow.grab().toImage()));
    EXPECT_EQ(counting->toolBars, drawn);
}

// Every look of a check box and push button comes from its picture as the
// wrapped style draws it, once per look.
TEST_F(ApplicationStyleFrames, ButtonsAreTheWrappedStylesPicturesDrawnOncePerLook)
{
    canvas.resize(150, 24);
    using S = QStyle;
    struct Look
    {
        const char* name;
        QStyle::ControlElement element;
        const char* text;
        QStyle::State add, remove;
        QStyleOptionButton::ButtonFeatures features;
    } looks[] = {
        {"check box", S::CE_CheckBox, "Materials Bill List.", S::State_Off, {}, {}},
        {"checked", S::CE_CheckBox, "Materials Bill List.", S::State_On, {}, {}},
        {"other text", S::CE_CheckBox, "Plant Bill List.", S::State_On, {}, {}},
        {"partly", S::CE_CheckBox, "Plant Bill List.", S::State_NoChange, {}, {}},
        {"hovered with focus",
         S::CE_CheckBox,
         "Plant Bill List.",
         S::State_On | S::State_MouseOver | S::State_HasFocus,
         {},
         {}},
        {"disabled", S::CE_CheckBox, "Plant Bill List.", S::State_Off, S::State_Enabled, {}},
        {"push", S::CE_PushButton, "Add Rec.", S::State_Raised, {}, {}},
        {"pushed", S::CE_PushButton, "Add Rec.", S::State_Sunken, {}, {}},
        {"default", S::CE_PushButton, "Edit Rec.", S::State_Raised, {}, QStyleOptionButton::DefaultButton},
        // The very button of "push" but the dialog's default one now.
        {"push, default",
         S::CE_PushButton,
         "Add Rec.",
         S::State_Raised,
         {},
         QStyleOptionButton::DefaultButton},
        {"greyed", S::CE_PushButton, "Cancel Edits", S::State_Raised, S::State_Enabled, {}},
    };
    OnBackgrounds([&] {
        for (const auto& look : looks) {
            SCOPED_TRACE(look.name);
            QStyleOptionButton option;
            option.initFrom(&canvas);
            option.rect = canvas.rect();
            option.text = QString::fromLatin1(look.text);
            option.state = (option.state | S::State_Enabled | look.add) & ~look.remove;
            option.features = look.features;
            ExpectDrawnOnce(
                [&](QStyle* style) {
                    canvas.paint = [&](QPainter& p) {
                        style->drawControl(look.element, &option, &p, &canvas);
                    };
                    return canvas.grab().toImage();
                },
                counting->buttons);
        }
    });
}

// Real check boxes and buttons of the application's style, ticked, pressed
// and renamed as a user and the forms do, look as the plain style draws them.
TEST_F(ApplicationStyleFrames, RealButtonsLookAsThePlainStyleDrawsThem)
{
    QCheckBox box(QStringLiteral("Plant Bill List.")), plainBox(box.text());
    QPushButton push(QStringLiteral("Delete Rec.")), plainPush(push.text());
    box.setStyle(cached.get());
    push.setStyle(cached.get());
    plainBox.setStyle(plain.get());
    plainPush.setStyle(plain.get());
    const auto same = [&] {
        EXPECT_TRUE(SamePixels(box.grab().toImage(), plainBox.grab().toImage()));
        EXPECT_TRUE(SamePixels(push.grab().toImage(), plainPush.grab().toImage()));
    };
    for (QWidget* w : {static_cast<QWidget*>(&box), static_cast<QWidget*>(&plainBox)})
        w->resize(130, 20);
    for (QWidget* w : {static_cast<QWidget*>(&push), static_cast<QWidget*>(&plainPush)})
        w->resize(80, 26);
    same();
    box.setChecked(true);
    plainBox.setChecked(true);
    push.setDown(true);
    plainPush.setDown(true);
    same();
    box.setText(QStringLiteral("Labour Bill List."));
    plainBox.setText(box.text());
    push.setEnabled(false);
    plainPush.setEnabled(false);
    same();
    const int drawn = counting->buttons;
    same();
    EXPECT_EQ(counting->buttons, drawn);
}

} // namespace
