#pragma once
// The About box.

#include "platform/ui/Dialog.h"

class CAboutDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;

    // "Version " and the build's version.
    static QString VersionLine();

    // Where the README is, by its full path: beside this program in the build
    // tree, else under the install's prefix.
    static QString ReadmeLocation();
    // The About box's line that names it.
    static QString SupportLine();

    // 167 on a light grey button face, 155 on any other.
    static int LogoBitmapFor(const QColor& buttonFace);

protected:
    void paintEvent(QPaintEvent* event) override;
};
