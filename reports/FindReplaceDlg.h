#pragma once
// The report view's Find and Replace dialog: non-modal, it stays open while
// the user goes on searching. Its buttons only signal; the view's finder
// does the searching.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

struct FindOptions
{
    QString What;
    QString With;
    bool MatchCase = false;
    bool WholeWord = false;
    bool Down = true;
};

class CFindReplaceDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CFindReplaceDlg(QWidget* parent);

    // Find: no replacement; Replace: the replacement and its two buttons.
    void SetReplaceMode(bool replace);
    bool IsReplaceMode() const { return replaceMode; }
    void SetFindWhat(const QString& text);
    FindOptions Options() const;

signals:
    void findNext();
    void replaceOne();
    void replaceAll();

private:
    void UpdateButtons();

    bool replaceMode = false;
    QLineEdit* findWhat;
    QLabel* replaceLabel;
    QLineEdit* replaceWith;
    QCheckBox* matchCase;
    QCheckBox* wholeWord;
    QRadioButton* up;
    QRadioButton* down;
    QPushButton* findButton;
    QPushButton* replaceButton;
    QPushButton* replaceAllButton;
};
