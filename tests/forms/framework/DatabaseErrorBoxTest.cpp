// A database error as the user meets it: a grid's delete refused by the
// file. The box says what went wrong; the SQL statement is among its
// details, not in its text.

#include "GridFixture.h"

#include "platform/dao/DaoInternal.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(DatabaseErrorBox, TheStatementIsInTheDetailsNotInTheText)
{
    GridTestDb data{3};
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(data.Path().c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TRIGGER Kept BEFORE DELETE ON Supplier "
                           "BEGIN SELECT RAISE(ABORT, 'suppliers are kept'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(raw);
    sqlite3_close(raw);
    TraceOwner owner;
    GridColumnSettings settings = EditableSettings();
    auto rs = data.OpenSupplier();
    auto grid = MakeGrid(owner, rs.get(), settings);

    // The real box, as the user sees it.
    CMessageBoxHook boxes;
    boxes.SetPassThrough(true);
    CModalDialogHook dialogs;
    QString text, details;
    dialogs.Push([](QDialog* d) { qobject_cast<QMessageBox*>(d)->button(QMessageBox::Yes)->click(); });
    dialogs.Push([&](QDialog* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        ASSERT_NE(box, nullptr);
        text = box->text();
        details = box->detailedText();
        box->button(QMessageBox::Ok)->click();
    });
    grid->DeleteRow();
    EXPECT_EQ(dialogs.Count(), 2);
    EXPECT_EQ(text, "Database error: suppliers are kept");
    EXPECT_TRUE(details.startsWith("DELETE FROM")) << details.toStdString();
    EXPECT_TRUE(details.contains("Supplier")) << details.toStdString();
    EXPECT_EQ(data.Count("Supplier"), 3);
}

} // namespace
