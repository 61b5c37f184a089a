#pragma once
// A painted, raised label: the grid's status and hint lines, column captions
// and row markers. A row marker shows a bitmap instead of text.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QPainter;

class CGridLabel : public QWidget
{
    Q_OBJECT
public:
    // bitmap and font stay owned by the creator.
    CGridLabel(QWidget* parent, int x, int y, int width, int height, const QPixmap* bitmap,
               const QString& text, const QColor& textColour, int textX, int textY, int fontWeight,
               const QFont* font);

    void SetText(const QString& text);
    void ShowBitmap();
    void HideBitmap();

    QString Text() const { return text; }
    bool BitmapShown() const { return showBitmap; }

    // Two or more '_': the first becomes '<', the second '>', the rest '-';
    // a single '_' becomes '-'.
    static QString ReplaceUnderscores(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool BitmapPainted() const;
    void PaintFace(QPainter& painter);

    QString text;
    const QPixmap* bitmap;
    bool showBitmap = false;
    QColor textColour;
    int textX;
    int textY;
    int fontWeight;
    const QFont* font;
    // The face as last painted, and what it showed.
    QPixmap picture;
    QString pictureLook;
    QFont pictureFont;
};
