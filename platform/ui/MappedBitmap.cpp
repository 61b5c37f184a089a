#include "platform/ui/MappedBitmap.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

bool IsVector(const QString& path)
{
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
}

qreal ApplicationRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// Light grey stands for the button face of the user's scheme. A vector
// picture gets the face in its text before it is drawn, so that the edges
// of its letters blend into the face and not into grey; any other picture
// has its grey pixels replaced.
QImage ReadMapped(const QString& path, const QColor& face, const QSize& deviceSize)
{
    QImage image;
    if (IsVector(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return QImage();
        QByteArray text = file.readAll();
        const QByteArray faceName = face.name(QColor::HexRgb).toLatin1();
        text.replace("#c0c0c0", faceName).replace("#C0C0C0", faceName);
        QBuffer buffer(&text);
        QImageReader reader(&buffer, "svg");
        if (deviceSize.isValid() && !deviceSize.isEmpty()) reader.setScaledSize(deviceSize);
        image = reader.read();
        return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    image = QImage(path);
    if (image.isNull()) return QImage();
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb grey = qRgb(192, 192, 192);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000u) == grey && qAlpha(line[x]) == 255) line[x] = face.rgb();
    }
    return image;
}

QSize ReadNaturalSize(const QString& path)
{
    if (!IsVector(path)) return QImageReader(path).size();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QImageReader(&file, "svg").size() : QSize();
}

// The size the picture is drawn at a ratio of 1; kept for the resources,
// which never change.
QSize NaturalSize(const QString& path)
{
    if (!path.startsWith(QLatin1Char(':'))) return ReadNaturalSize(path);
    static QHash<QString, QSize> sizes;
    auto found = sizes.constFind(path);
    if (found == sizes.constEnd()) found = sizes.insert(path, ReadNaturalSize(path));
    return *found;
}

QSize DeviceSize(const QSizeF& logical, qreal ratio)
{
    return QSize(std::max(1, int(std::lround(logical.width() * ratio))),
                 std::max(1, int(std::lround(logical.height() * ratio))));
}

QPixmap DrawMapped(const QString& path, const QColor& face, qreal ratio)
{
    const QSize natural = NaturalSize(path);
    if (natural.isEmpty()) return QPixmap();
    QImage image = ReadMapped(path, face, IsVector(path) ? DeviceSize(natural, ratio) : QSize());
    if (image.isNull()) return QPixmap();
    // A picture that is not a vector one has only its own pixels.
    image.setDevicePixelRatio(IsVector(path) ? ratio : 1.0);
    return QPixmap::fromImage(image);
}

// Draws the picture at the size of each request, keeping its proportions.
class CMappedBitmapIconEngine : public QIconEngine
{
public:
    CMappedBitmapIconEngine(QString path, QColor face) : path(std::move(path)), face(std::move(face)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // size is in the screen's pixels already: the icon asks for its size
    // times the ratio, and scale is that ratio.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QSize natural = NaturalSize(path);
        if (natural.isEmpty() || size.isEmpty()) return QPixmap();
        const QSize device = DeviceSize(QSizeF(natural).scaled(QSizeF(size), Qt::KeepAspectRatio), 1.0);
        const auto key = std::make_tuple(device.width(), device.height(), int(mode), scale);
        if (const auto found = drawn.find(key); found != drawn.end()) return found->second;
        QImage image = ReadMapped(path, face, IsVector(path) ? device : QSize());
        if (image.isNull()) return QPixmap();
        if (image.size() != device)
            image = image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image.setDevicePixelRatio(scale);
        QPixmap picture = QPixmap::fromImage(image);
        if (mode != QIcon::Normal && qApp) {
            QStyleOption option;
            option.palette = QApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
        }
        return drawn.emplace(key, picture).first->second;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const QSize natural = NaturalSize(path);
        return natural.isEmpty() ? QSize() : natural.scaled(size, Qt::KeepAspectRatio);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QPixmap picture = scaledPixmap(DeviceSize(QSizeF(rect.size()), ratio), mode, state, ratio);
        if (picture.isNull()) return;
        const QSizeF shown = picture.deviceIndependentSize();
        const QPointF at(rect.x() + (rect.width() - shown.width()) / 2,
                         rect.y() + (rect.height() - shown.height()) / 2);
        painter->drawPixmap(at, picture);
    }

    QIconEngine* clone() const override { return new CMappedBitmapIconEngine(path, face); }
    QString key() const override { return QStringLiteral("parlowen-mapped-bitmap"); }
    bool isNull() override { return NaturalSize(path).isEmpty(); }

private:
    QString path;
    QColor face;
    std::map<std::tuple<int, int, int, qreal>, QPixmap> drawn;
};

} // namespace

QPixmap LoadMappedBitmapFile(const QString& path, const QColor& face, qreal ratio)
{
    if (ratio <= 0) ratio = ApplicationRatio();
    // A picture of the program's resources never changes while it runs, and
    // drawing one from its vector form costs more than the window it is for:
    // each is drawn once per face colour and ratio. Files on disk are read
    // each time.
    if (!path.startsWith(QLatin1Char(':'))) return DrawMapped(path, face, ratio);
    static std::map<std::tuple<QString, QRgb, qreal>, QPixmap> drawn;
    const auto key = std::make_tuple(path, face.rgba(), ratio);
    auto found = drawn.find(key);
    if (found == drawn.end()) found = drawn.emplace(key, DrawMapped(path, face, ratio)).first;
    return found->second;
}

QIcon MappedBitmapIcon(const QString& path, const QColor& face)
{
    return QIcon(new CMappedBitmapIconEngine(path, face));
}
