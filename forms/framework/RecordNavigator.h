#pragma once
// The bar of the four record buttons First, Next, Prev and Last above a
// form's main grid. A click on an active face sends WM_NAVIGATE to the owner;
// the greyed faces show which moves do not apply and stay silent.

#include "platform/ui/Message.h"

#include <QWidget>

#include <array>

class QPushButton;

class CRecordNavigator : public QWidget
{
    Q_OBJECT
public:
    // owner must be a CMessageTarget; it is also the parent window.
    CRecordNavigator(QWidget* owner, int navigatorId, int x, int y);

    void SetState(long current, long last);

    // Face i: 0 First, 1 Next, 2 Prev, 3 Last.
    QPushButton* ActiveFace(int i) const { return active[size_t(i)]; }
    QPushButton* GrayedFace(int i) const { return greyed[size_t(i)]; }
    bool IsActive(int i) const;

private:
    void Show(int i, bool on);
    void ClearDefaultStyle();

    QWidget* owner;
    int navigatorId;
    std::array<QPushButton*, 4> active{};
    std::array<QPushButton*, 4> greyed{};
};
