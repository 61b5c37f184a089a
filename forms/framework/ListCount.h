#pragma once
// The count of a long list, had a slice at a time between the window's
// events so that counting a large table never freezes the window. It waits
// until the user has left the list alone for a moment (the first moves after
// an open come within moments, and none of them needs the count), then
// counts in slices of a few milliseconds each, with a pause between them
// in which the window answers. Each slice is the caller's (a read of its
// own that holds nothing of the file after it); while long work elsewhere
// keeps its progress window answering, no slice runs.

#include <QObject>
#include <QTimer>

#include <functional>

class CListCount : public QObject
{
public:
    // slice(span) counts on through at most span more row ids and says
    // whether the count is done; done is called once it is. An exception
    // out of slice stops the count.
    CListCount(QObject* parent, std::function<bool(long span)> slice, std::function<void()> done);

    // Begins (or begins again) once the user has left the list alone a moment.
    void Start();
    // Puts the next slice off: the user is at work in the list.
    void PutOff();
    void Stop();
    bool Counting() const { return counting; }

    // A fixed span for every slice, and no pause before the first (tests
    // count a small table in many slices); 0 goes back to slices sized by
    // their time.
    static void FixSpan(long span);

private:
    void Slice();

    std::function<bool(long)> slice;
    std::function<void()> done;
    QTimer timer;
    long span = 0;
    bool counting = false;
};
