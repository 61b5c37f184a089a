#pragma once
// What the delete of a grid's row rests on, as the grid's owner gives it in
// answer to WM_GRID_PLANDELETE: the owner makes its checks and asks its
// questions first, while other users can still write; the grid then begins
// the write transaction, finds the row by its key, runs the plan's recheck,
// the cascade and the delete, and commits.

#include "platform/dao/OleVariant.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CDaoDatabase;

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

// What a block delete rests on: the rows a search showed, by their keys, and
// the checks and cascades the owner makes for them inside the transaction.
struct BlockDeletePlan
{
    // The checks the questions rested on, made again against the file as it
    // is now: true refuses the delete, and nothing goes.
    std::function<bool()> refused;
    // What goes with the rows (the stock a bill row took goes back), read as
    // the file holds the rows then.
    std::function<void()> cascade;
};

// Deletes exactly the rows of the table that the keys (bookmarks of its
// recordsets) name: a row another user added since the list was read was
// never seen and stays, one deleted meanwhile is passed over. One
// transaction, which holds the other users' writes out from the plan's check
// to the delete. False when the check refused it; throws CDaoException, and
// then nothing of it is kept.
bool DeleteRowsByKey(CDaoDatabase& database, const std::string& table, const std::vector<COleVariant>& keys,
                     const BlockDeletePlan& plan);
