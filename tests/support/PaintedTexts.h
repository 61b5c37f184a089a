#pragma once
// What a widget paints itself, without its children: each text with the
// rectangle it takes, and each filled rectangle, in the widget's coordinates
// and in painting order. A text is whole when it lies inside the widget, no
// later fill covers it and no child stands over it.

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QString>
#include <QStringList>
#include <QTextItem>
#include <QWidget>

#include <vector>

struct PaintedItem
{
    QString text; // empty: a filled rectangle
    QRectF rect;
};

class PaintRecorder : public QPaintDevice
{
public:
    explicit PaintRecorder(QSize size) : size(size) {}
    ~PaintRecorder() override = default;

    QPaintEngine* paintEngine() const override { return &engine; }
    const std::vector<PaintedItem>& Items() const { return engine.items; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size.width();
        case PdmHeight:
            return size.height();
        case PdmWidthMM:
            return size.width() * 254 / 960;
        case PdmHeightMM:
            return size.height() * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            const QFontMetricsF metrics(item.font());
            const QRectF rect(p.x(), p.y() - metrics.ascent(), metrics.horizontalAdvance(item.text()),
                              metrics.height());
            items.push_back({item.text(), state->transform().mapRect(rect)});
        }
        void drawRects(const QRectF* rects, int count) override
        {
            if (state->brush().style() == Qt::NoBrush) return;
            for (int i = 0; i < count; ++i)
                items.push_back({QString(), state->transform().mapRect(rects[i])});
        }
        void drawRects(const QRect* rects, int count) override
        {
            for (int i = 0; i < count; ++i) {
                const QRectF rect(rects[i]);
                drawRects(&rect, 1);
            }
        }
        Type type() const override { return User; }

        std::vector<PaintedItem> items;
    };

    QSize size;
    mutable Engine engine;
};

// The widget's own painting, children left out.
inline std::vector<PaintedItem> OwnPainting(QWidget& widget)
{
    PaintRecorder recorder(widget.size());
    widget.render(&recorder, QPoint(), QRegion(), QWidget::RenderFlags());
    return recorder.Items();
}

// What is wrong with the texts a widget paints itself: each text cut at the
// widget's edge, painted over by a later fill, or under a visible child.
inline QStringList BrokenTexts(QWidget& widget)
{
    QStringList broken;
    const std::vector<PaintedItem> items = OwnPainting(widget);
    const QRectF face(QPointF(0, 0), QSizeF(widget.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PaintedItem& text = items[i];
        if (text.text.trimmed().isEmpty()) continue;
        // A pixel of rounding in the font's measure is no cut.
        const QRectF inner = text.rect.adjusted(1, 1, -1, -1);
        if (!face.contains(inner)) broken << QStringLiteral("\"%1\" runs out of the face").arg(text.text);
        for (std::size_t j = i + 1; j < items.size(); ++j)
            if (items[j].text.isEmpty() && items[j].rect.intersects(inner))
                broken << QStringLiteral("\"%1\" is painted over").arg(text.text);
        for (QObject* object : widget.children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && child->isVisible() && !child->isWindow() &&
                QRectF(child->geometry()).intersects(text.rect))
                broken << QStringLiteral("\"%1\" runs under %2").arg(text.text, child->objectName());
        }
    }
    return broken;
}
