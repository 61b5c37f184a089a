#pragma once
// A bitmap command button with a normal and a greyed face. A click on the
// normal face sends the button's id as the message number to its parent; the
// greyed face stays clickable and silent.

#include "platform/ui/Message.h"

#include <QRect>
#include <QWidget>

class QPixmap;
class QPushButton;

class CTwoStateButton : public QWidget
{
    Q_OBJECT
public:
    // parent must be a CMessageTarget to receive the clicks.
    CTwoStateButton(QWidget* parent, int id, const QRect& rect, int normalIndex, int grayedIndex);

    void SetEnabledLook(bool enabled);
    void ClearDefaultStyle();
    bool HasEnabledLook() const;

    int Id() const { return id; }
    QPushButton* NormalFace() const { return normal; }
    QPushButton* GrayedFace() const { return grayed; }

    // A picture of the application's button bitmaps, by slot.
    static QPixmap Face(int index);
    // A flat push button showing only its picture.
    static QPushButton* MakeFace(QWidget* parent, int id, const QString& name, const QRect& rect,
                                 const QPixmap& picture);

private:
    void OnNormalClicked();
    void OnGrayedClicked();

    QWidget* parentWindow;
    int id;
    int normalIndex;
    int grayedIndex;
    QPushButton* normal;
    QPushButton* grayed;
};
