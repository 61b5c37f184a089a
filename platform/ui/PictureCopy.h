#pragma once
// Pictures drawn once and copied onto the screen at every paint. A copy is
// one blend or memory copy on the painting thread, where drawing again means
// shaping text, stroking lines and, for fills a hundred scan lines tall or
// more, handing the work to the raster engine's thread pool.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include <QString>

#include <cstring>
#include <type_traits>

class QFont;
class QPainter;

// The device pixel ratio at which a picture drawn on this painter's pen,
// brush, font and hints and copied 1:1 gives the very pixels the painter
// would draw, or 0 where it would not: only a raster painter on a widget,
// moved by whole device pixels and scaled by its whole device pixel ratio,
// opaque and painting over what is there. Printing, previews, scaled,
// rotated or faded painters and a pen or brush of a gradient or a texture
// get 0.
int ExactCopyRatio(const QPainter& painter);

// Draws the painter's pen, brush, font, hints, background and brush origin
// onto target, as a drawing on the first would have found them.
void CopyPainterState(const QPainter& from, QPainter& target);

// A key of a picture in QPixmapCache. Numbers go in as their 16-bit pieces,
// not as text: the key is compared, never read.
class PictureKey
{
public:
    explicit PictureKey(const char* kind) : text(QString::fromLatin1(kind)) {}

    template <typename T> PictureKey& operator<<(T value)
    {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 2 == 0);
        char16_t units[sizeof(T) / 2];
        std::memcpy(units, &value, sizeof(T));
        text.append(reinterpret_cast<const QChar*>(units), qsizetype(sizeof(T) / 2));
        return *this;
    }
    // A text goes in with its length, so that two texts never run together.
    PictureKey& operator<<(const QString& value)
    {
        *this << qint32(value.size());
        text += value;
        return *this;
    }
    // The pen, brush, hints and layout direction of the painter the picture
    // is drawn for; AddFont for a picture with text.
    PictureKey& AddPainter(const QPainter& painter);
    PictureKey& AddFont(const QFont& font);

    const QString& Text() const { return text; }

private:
    QString text;
};
