/*
 * Builds a non-modal find and replace dialog whose fields feed Options() and whose buttons only
 * emit findNext, replaceOne and replaceAll for a listener to act on. SetReplaceMode retitles the
 * window and shows or hides the replacement row and its two buttons. UpdateButtons enables the
 * three action buttons only while the search text is non-empty. The constructor ends in Find mode,
 * so a caller that wants Replace calls SetReplaceMode(true) after construction.
 */
#include "reports/FindReplaceDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CFindReplaceDlg::CFindReplaceDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindReplaceDlg"));
    setModal(false);

    auto* whatLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    findWhat = new QLineEdit(this);
    findWhat->setObjectName(QStringLiteral("FindWhat"));
    whatLabel->setBuddy(findWhat);
    replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    replaceWith = new QLineEdit(this);
    replaceWith->setObjectName(QStringLiteral("ReplaceWith"));
    replaceLabel->setBuddy(replaceWith);

    matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    matchCase->setObjectName(QStringLiteral("MatchCase"));
    wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    wholeWord->setObjectName(QStringLiteral("WholeWord"));

    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    up = new QRadioButton(QStringLiteral("&Up"), direction);
    up->setObjectName(QStringLiteral("Up"));
    down = new QRadioButton(QStringLiteral("&Down"), direction);
    down->setObjectName(QStringLiteral("Down"));
    // Down is the starting direction, so Options().Down is true until the user picks Up; sharing
    // the group box as parent makes the two buttons exclusive.
    down->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(up);
    directionLayout->addWidget(down);

    findButton = new QPushButton(QStringLiteral("&Find Next"), this);
    findButton->setObjectName(QStringLiteral("FindNext"));
    // As the default button, Find Next is what Enter in either line edit triggers.
    findButton->setDefault(true);
    replaceButton = new QPushButton(QStringLiteral("&Replace"), this);
    replaceButton->setObjectName(QStringLiteral("Replace"));
    replaceAllButton = new QPushButton(QStringLiteral("Replace &All"), this);
    replaceAllButton->setObjectName(QStringLiteral("ReplaceAll"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));

    auto* fields = new QGridLayout;
    fields->addWidget(whatLabel, 0, 0);
    fields->addWidget(findWhat, 0, 1);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(replaceWith, 1, 1);
    // The check boxes and the direction group span both grid columns, under the label and field
    // pairs.
    fields->addWidget(matchCase, 2, 0, 1, 2);
    fields->addWidget(wholeWord, 3, 0, 1, 2);
    fields->addWidget(direction, 4, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {findButton, replaceButton, replaceAllButton, cancel})
        buttons->addWidget(b);
    // The stretch keeps the buttons packed at the top of their column.
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Every edit of the search text re-evaluates which action buttons are enabled; the lambda
    // ignores the text argument.
    connect(findWhat, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(findButton, &QPushButton::clicked, this, &CFindReplaceDlg::findNext);
    connect(replaceButton, &QPushButton::clicked, this, &CFindReplaceDlg::replaceOne);
    connect(replaceAllButton, &QPushButton::clicked, this, &CFindReplaceDlg::replaceAll);
    // Rejecting only hides the dialog, so the fields keep their values for the next showing.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs UpdateButtons once, so the empty search field starts with all three action buttons
    // disabled.
    SetReplaceMode(false);
}

void CFindReplaceDlg::SetReplaceMode(bool replace)
{
    replaceMode = replace;
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    // These are hidden, not removed, so replaceWith's text still goes into Options().With in Find
    // mode.
    for (QWidget* w : {static_cast<QWidget*>(replaceLabel), static_cast<QWidget*>(replaceWith),
                       static_cast<QWidget*>(replaceButton), static_cast<QWidget*>(replaceAllButton)})
        w->setVisible(replace);
    UpdateButtons();
}

void CFindReplaceDlg::SetFindWhat(const QString& text)
{
    findWhat->setText(text);
    // With the whole text selected, the user's first keystroke replaces the preset term.
    findWhat->selectAll();
}

FindOptions CFindReplaceDlg::Options() const
{
    FindOptions o;
    o.What = findWhat->text();
    o.With = replaceWith->text();
    o.MatchCase = matchCase->isChecked();
    o.WholeWord = wholeWord->isChecked();
    // Only Down is read, because the exclusive pair makes Up its opposite.
    o.Down = down->isChecked();
    return o;
}

void CFindReplaceDlg::UpdateButtons()
{
    // Whitespace counts as text, so a single space enables the buttons.
    const bool any = !findWhat->text().isEmpty();
    for (QPushButton* b : {findButton, replaceButton, replaceAllButton})
        b->setEnabled(any);
}
