#pragma once
// The notice of two modes: 0 the user lacks the rights letter for an
// operation, 1 no database file could be found.

#include "platform/ui/Dialog.h"

class QPushButton;

namespace NoticeMode {
enum : int
{
    AccessRefused = 0,
    DatabaseNotFound = 1,
};
} // namespace NoticeMode

inline constexpr int NoticeHelpButtonId = 1144;
inline constexpr unsigned AccessRefusedHelpContext = 98454;
inline constexpr unsigned DatabaseNotFoundHelpContext = 98455;

class CNoticeDlg : public CDialog
{
    Q_OBJECT
public:
    CNoticeDlg(QWidget* parent, int mode);

    bool OnInitDialog() override;

    int WindowWidth = 0;
    int WindowHeight = 0;
    int Mode = 0;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnHelp();
};
