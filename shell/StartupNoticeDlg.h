#pragma once
// The start-up notice: Continue lets start-up go on, Exit (or Esc) ends the program.

#include "platform/ui/Dialog.h"

#include <memory>

class QPushButton;

namespace StartupNoticeButton {
enum : int
{
    Continue = 32945,
    Exit = 32946,
    CustCare = 32947,
};
} // namespace StartupNoticeButton

class CStartupNoticeDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CStartupNoticeDlg(QWidget* parent = nullptr);
    ~CStartupNoticeDlg() override;

    QPushButton* Continue = nullptr;
    QPushButton* Exit = nullptr;
    QPushButton* CustCare = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* MakeButton(const char* text, int id, const QRect& rect, int bitmap);
    void OnCustCare();
};
