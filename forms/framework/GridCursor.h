#pragma once
// The grid's current row, held as its key, and where the grid's list ends.
// No place of the row is kept: the grid derives it from the key among the
// list's keys when it needs one. The rest of the grid reads the cursor and
// asks it for what happened (a row became the current row, was found gone,
// the list's end was estimated, counted or emptied); it sets no field.
//
// What always holds: a gone row has a key; only a gone row has a follower;
// an empty list has no current row.

#include "platform/dao/OleVariant.h"

#include <optional>
#include <utility>

class GridCursor
{
public:
    // The current row's key; none on an empty list and where no stored row
    // is current (add mode's new row has none of its own and ignores it).
    const std::optional<COleVariant>& Key() const { return key; }
    // Another user deleted the current row, found so: it keeps its key until
    // a step goes on, so that an edit or a delete asked for next is refused.
    bool Gone() const { return gone; }
    // Of a gone row: the key of the row that followed it, none when it was
    // the list's last.
    const std::optional<COleVariant>& Follower() const { return follower; }
    // The row the recordset is put on for the current row: a gone one's
    // follower stands in its place.
    const std::optional<COleVariant>& Standing() const { return gone ? follower : key; }

    // The row becomes the current row (none: no stored row is). On an empty
    // list none is.
    void Become(std::optional<COleVariant> row)
    {
        key = lastPos < 0 ? std::nullopt : std::move(row);
        gone = false;
        follower.reset();
    }
    // The current row was found gone, the row that followed it known or not.
    void FoundGone(std::optional<COleVariant> followedBy)
    {
        if (!key) return;
        gone = true;
        follower = std::move(followedBy);
    }
    // A step goes on from a gone row: the row that followed it becomes the
    // current row. False when the gone row was the list's last (it stays).
    bool GoOnToFollower()
    {
        if (!gone || !follower) return false;
        Become(follower);
        return true;
    }

    // The list's last place: its count less one, -1 for an empty list.
    long LastPos() const { return lastPos; }
    bool Empty() const { return lastPos < 0; }
    // The last place stands on an estimate until the list is counted.
    bool Estimated() const { return estimated; }
    // A new last place, counted or estimated. Found empty, the list has no
    // current row.
    void TakeLast(long last, bool counted)
    {
        lastPos = last < 0 ? -1 : last;
        estimated = !counted && lastPos >= 0;
        if (lastPos < 0) Become(std::nullopt);
    }
    // The estimate turned out to be the count.
    void Counted() { estimated = false; }

private:
    std::optional<COleVariant> key;
    bool gone = false;
    std::optional<COleVariant> follower;
    long lastPos = -1;
    bool estimated = false;
};
