#pragma once
// The notice a form shows for a moment before it hands a hyperlink to the
// browser. It has no button: its timer closes it as OK.

#include "platform/ui/Dialog.h"

class QTimer;

inline constexpr unsigned UrlNoticeTimerId = 1140;
inline constexpr int UrlNoticeDelayMs = 1700;

class CUrlOpenDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CUrlOpenDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;

    // How long every notice stays; tests shorten it.
    static void SetDelay(int milliseconds);
    static int Delay();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnTimer();
    QTimer* timer;
};
