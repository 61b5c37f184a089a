/*
 * A bar of four face pairs that steer a record list: each position holds an active face and a
 * greyed face on the same rectangle, and exactly one of the pair is shown. SetState picks which
 * pairs show active from the current and last record positions. A click on an active face sends
 * WM_NAVIGATE with the face's command and the navigator id to the owner; a click on a greyed face
 * sends nothing.
 */
#include "forms/framework/RecordNavigator.h"

#include "app/core/MessageIds.h"
#include "forms/framework/TwoStateButton.h"

#include <QPushButton>

namespace {

struct FaceSpec
{
    int id;
    const char* name;
    int slot;
};

// On screen in the order First, Next, Prev, Last.
const FaceSpec ActiveFaces[4] = {{NavigatorCommand::First, "First", 18},
                                 {NavigatorCommand::Next, "Next", 23},
                                 {NavigatorCommand::Prev, "Prev", 25},
                                 {NavigatorCommand::Last, "Last", 21}};
const FaceSpec GreyedFaces[4] = {{32948, "FirstGrayed", 19},
                                 {32949, "NextGrayed", 22},
                                 {32950, "PrevGrayed", 24},
                                 {32951, "LastGrayed", 20}};

} // namespace

CRecordNavigator::CRecordNavigator(QWidget* ownerWindow, int id, int x, int y)
    : QWidget(ownerWindow), owner(ownerWindow), navigatorId(id)
{
    // Four faces 18 pixels wide sit side by side: face i starts at x = i * 18, so the Last face
    // covers 54 to 71 of the 73-pixel width.
    setGeometry(x, y, 73, 19);
    for (int i = 0; i < 4; ++i) {
        const QRect rect(i * 18, 0, 18, 18);
        active[size_t(i)] = CTwoStateButton::MakeFace(this, ActiveFaces[i].id, ActiveFaces[i].name, rect,
                                                      ActiveFaces[i].slot, true);
        greyed[size_t(i)] = CTwoStateButton::MakeFace(this, GreyedFaces[i].id, GreyedFaces[i].name, rect,
                                                      GreyedFaces[i].slot, false);
        // Copied out of the table so that the lambda captures the command by value, not the loop
        // index.
        const int command = ActiveFaces[i].id;
        QPushButton* activeFace = active[size_t(i)];
        connect(activeFace, &QPushButton::clicked, this, [this, command, activeFace] {
            // An owner that is not a CMessageTarget makes a click do nothing.
            auto* target = dynamic_cast<CMessageTarget*>(owner);
            if (!target) return;
            const int id = navigatorId;
            // The send is handed to PressFace as a callback, with the target, command and id
            // captured by value.
            CTwoStateButton::PressFace(activeFace, owner, [target, command, id] {
                SendMessage(target, WM_NAVIGATE, WPARAM(command), LPARAM(id));
            });
        });
        QPushButton* face = greyed[size_t(i)];
        // A greyed face gets hidden and shown again, and every face loses its default-button look;
        // nothing goes to the owner.
        connect(face, &QPushButton::clicked, this, [this, face] {
            face->hide();
            face->show();
            ClearDefaultStyle();
        });
        active[size_t(i)]->show();
        greyed[size_t(i)]->hide();
    }
    show();
}

bool CRecordNavigator::IsActive(int i) const
{
    // isHidden reports only an explicit hide, so this holds even while the bar itself is not on
    // screen.
    return !active[size_t(i)]->isHidden();
}

void CRecordNavigator::Show(int i, bool on)
{
    // The two faces of a position are always set opposite, which keeps the one-of-two-shown rule.
    active[size_t(i)]->setVisible(on);
    greyed[size_t(i)]->setVisible(!on);
}

void CRecordNavigator::ClearDefaultStyle()
{
    for (int i = 0; i < 4; ++i) {
        active[size_t(i)]->setDefault(false);
        greyed[size_t(i)]->setDefault(false);
    }
}

void CRecordNavigator::SetState(long current, long last)
{
    // First, Next, Prev, Last
    bool on[4] = {true, true, true, true};
    // The tests run in this order, so a single record (0, 0) keeps only First active before the
    // current == last test is reached. Examples: (x, -1) greys all four; (0, 5) greys Prev; (5, 5)
    // greys Next; (2, 5) leaves all four active.
    if (last == -1)
        on[0] = on[1] = on[2] = on[3] = false;
    else if (current == 0 && last == 0)
        on[1] = on[2] = on[3] = false;
    else if (current == 0 && last > 0)
        on[2] = false;
    else if (current == last && last > 0)
        on[1] = false;
    for (int i = 0; i < 4; ++i)
        Show(i, on[i]);
    // Clears any default-button look, which would otherwise mark one face apart from the rest.
    ClearDefaultStyle();
}
