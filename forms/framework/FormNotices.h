#pragma once
// The change notices a form sends the main frame about a row it is saving or
// deleting. They go out at once, inside the row's transaction, so that the
// open dependent forms read the rows as they are being written; when that
// transaction is rolled back instead, the same notices go out once more, so
// that those forms read the rows as they stand again.

#include "platform/ui/Message.h"

#include <vector>

class CFormNotices
{
public:
    // A new save or delete begins: the notices of the last one are done with.
    void Begin() { sent.clear(); }
    // Sends the notice when the form it names (a FormIndex) is open.
    void Send(int formIndex, UINT msg, WPARAM sender, LPARAM lParam);
    // Sends each notice of the save once more, and forgets them.
    void ResendAfterRollback();
    bool Empty() const { return sent.empty(); }

private:
    struct Notice
    {
        int formIndex;
        UINT msg;
        WPARAM sender;
        LPARAM lParam;
        bool operator==(const Notice&) const = default;
    };
    std::vector<Notice> sent;
};
