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

    // Where the README is: its full path when this program runs from an
    // install or from the build tree, else its place under the install's prefix.
    static QString ReadmeLocation();

    // 167 on a light grey button face, 155 on any other.
    static int LogoBitmapFor(const QColor& buttonFace);

protected:
    void paintEvent(QPaintEvent* event) override;
};
