#pragma once
// What the delete of a grid's row rests on, as the grid's owner gives it in
// answer to WM_GRID_PLANDELETE: the owner makes its checks and asks its
// questions first, while other users can still write; the grid then begins
// the write transaction, finds the row by its key, runs the plan's recheck,
// the cascade and the delete, and commits.

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct DeletePlan
{
    // The owner asked its own questions: the grid's "Are You Sure ?" would
    // only repeat them.
    bool asked = false;
    // Inside the transaction, with the recordset on the row by its key and
    // before anything is written: the checks the questions rested on, made
    // again against the file as it is now. Empty when they still hold; else
    // the message the user gets once the transaction is taken back, with
    // nothing deleted. A database error throws and takes the delete back.
    std::function<std::string()> recheck;
    // The linked rows that go with the row, as the file holds them then.
    std::function<void()> cascade;
};

// A linked table's columns, each with the form's own column it names: what
// a check of many rows at once takes.
struct RowLink
{
    std::string table;
    std::vector<std::pair<std::string, std::string>> columns; // linked column, own column
};
