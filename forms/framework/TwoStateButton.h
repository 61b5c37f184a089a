#pragma once
// A bitmap command button with a normal and a greyed face. A click on the
// normal face sends the button's id as the message number to its parent; the
// greyed face stays clickable and silent.
//
// The normal face is reached by Tab, shows the focus, presses with Space and
// Enter and with the mnemonic of its caption; a press made from the keyboard
// hands the focus back to the form, which gives it to its grid. A click of
// the mouse leaves the focus where it was.

#include "platform/ui/Message.h"

#include <QPushButton>
#include <QRect>
#include <QWidget>

#include <functional>

class QPixmap;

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
    // The caption a picture of the button bitmaps shows, with the "&" of its
    // mnemonic; empty for a picture without one.
    static QString Caption(int index);
    // A flat push button showing only the picture of slot index; an active
    // face takes the focus by Tab, a greyed one never does.
    static QPushButton* MakeFace(QWidget* parent, int id, const QString& name, const QRect& rect, int index,
                                 bool active);
    // Sends the message of a face pressed, then hands the focus back to owner
    // when the press came from the keyboard and nothing else took the focus.
    static void PressFace(QPushButton* face, QWidget* owner, const std::function<void()>& send);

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
