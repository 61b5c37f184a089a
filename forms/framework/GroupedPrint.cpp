/*
 * Runs the Print Listing of a two-table form, alone or grouped under its parent table. The Print
 * Order dialog sets the choice (2 grouped, anything else alone), which the checks use to refuse a
 * grouped print without a link or to ask before a whole table. The form's openPrintSets callback
 * then fills a GroupedPrintSets, from which a PrintListSpec is built and handed to the main
 * frame's report. A form usually opens its recordsets with OpenPrintSetPair and wraps them with
 * GroupedPrintRows::Fill inside that callback; the sets point into the GroupedPrintRows, so it
 * must outlive the print.
 */
#include "forms/framework/GroupedPrint.h"

#include "app/AppFrame.h"
#include "app/Application.h"
#include "app/DaoErrorBox.h"
#include "app/core/PrintList.h"
#include "app/core/Roles.h"
#include "forms/framework/PrintOrderDlg.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/UserMessageBox.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

#include <QMdiArea>

#include <stdexcept>

namespace {

const char* const WholeTableQuestion =
    "Detected that you intend to print the entire table !!\nTake note that 20000 records constitutes about "
    "500\npages of print and will take approximately 10-15\nminutes to format !!\n\nRather selectively "
    "\"Search\" for the block of data\nto print !!\n\nDo you still wish to continue ?";

std::string TableName(int role)
{
    // The role is mapped to its slot in the application's table list, whose entry gives the name.
    return App().Tables[TableSlotOf(role)].Name;
}

} // namespace

QString GroupedPrintNoLinkText(const std::string& ownTable, const std::string& parentTable)
{
    return ToQ("No " + ownTable + " column is linked to " + parentTable +
               " !!\nThe two tables cannot be printed together.\nSelect \"" + ownTable +
               " only.\" to print the list.");
}

GroupedPrintResult PrintAloneOrGrouped(QWidget* parent, const GroupedPrintJob& job)
{
    const PrintOrderForm* form = FindPrintOrderForm(job.formCommand);
    // HasApp is checked here because App() is read right after the dialog.
    if (!form || !HasApp()) return GroupedPrintResult::NotOpened;

    CPrintOrderDlg dialog(parent, job.formCommand, 2);
    if (dialog.DoModal() != IDOK) {
        AfxMessageBox(QStringLiteral("Operation cancelled !!."), MB_OK);
        return GroupedPrintResult::Cancelled;
    }
    // The choice is read back from the application's selection for this form, not from the dialog
    // object.
    const int choice = PrintOrderChoice(App().PrintOrderSelection[form->selectionIndex]);

    // Without a link column the form's own list still prints; the grouped
    // one cannot, and says so rather than printing nothing.
    const bool linked = job.linkColumn >= 0;
    if (choice == 2 && !linked) {
        ShowWarning(FromQ(GroupedPrintNoLinkText(TableName(form->ownRole), TableName(form->parentRole))),
                    UserMessage::Icon::Exclamation);
        return GroupedPrintResult::NoLink;
    }
    // Asked only for a grouped print, only when the job wants it, and only when no search narrows
    // the table.
    if (choice == 2 && job.askBeforeWholeTable && !job.searchActive &&
        AfxMessageBox(QString::fromUtf8(WholeTableQuestion), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return GroupedPrintResult::Declined;

    CAppFrame* frame = AppFrame();
    if (!frame) return GroupedPrintResult::NoMainFrame;
    GroupedPrintSets sets;
    // A missing callback, a callback returning false or one leaving main null all end here; the
    // callback has already told the user.
    if (!job.openPrintSets || !job.openPrintSets(choice, sets) || !sets.main)
        return GroupedPrintResult::NotOpened;

    PrintListSpec spec;
    // The parent set is still passed at LinkSets[0] when printing alone, but with a link count of
    // 0 no groups are formed.
    spec.LinkCount = choice == 2 ? 1 : 0;
    // Without a link the key width is -1 and both link columns are 0.
    spec.KeyWidth = linked ? job.keyWidth : -1;
    spec.LinkColumn = linked ? job.linkColumn : 0;
    spec.DetailLinkIndex = -1;
    spec.LinkKeyColumns[0] = linked ? job.parentKeyColumn : 0;
    spec.MainSet = sets.main;
    spec.LinkSets[0] = sets.parent;
    spec.GroupByLink = 1;
    for (int i = 0; i < PrintWidthSlots; ++i) {
        spec.MainWidths[i] = sets.mainWidths[i];
        spec.LinkWidths[0][i] = sets.parentWidths[i];
    }

    // One width sum per opened table: the main one always, the parent one only when a parent set
    // exists.
    std::vector<int> sums{PrintWidthSum(sets.mainWidths, sets.mainFieldCount)};
    if (sets.parent) sums.push_back(PrintWidthSum(sets.parentWidths, sets.parentFieldCount));
    // Fixed-font thresholds are used when the job ignores the font setting, or when the
    // application's fixed-font flag is set.
    const bool fixedFont = !job.thresholdsFollowFont || App().FixedFontFlag != 0;
    // Lines are fitted to the MDI area's width, or to the frame's own width when it has no MDI
    // area.
    FitGridLinesByFont(frame->GridLineMode, sums, fixedFont,
                       frame->MdiArea() ? frame->MdiArea()->width() : frame->width());

    frame->ListKind = job.listKind;
    frame->SkipReportPrompt = (choice == 2 ? job.skipPromptGrouped : job.skipPromptAlone) ? 1 : 0;
    frame->PrintListToReport(&spec, nullptr);
    return GroupedPrintResult::Printed;
}

std::vector<int> SavedPrintWidths(int role)
{
    const auto& row = App().PrintColumnWidths[TableSlotOf(role)];
    return std::vector<int>(row.begin(), row.end());
}

bool OpenPrintSetPair(CDaoDatabase* db, std::unique_ptr<CDaoRecordset>& main,
                      std::unique_ptr<CDaoRecordset>& parent,
                      const std::function<std::pair<std::string, std::string>()>& statements)
{
    // Closing and then resetting both pointers makes the next print create new recordsets instead
    // of reusing broken ones.
    const auto dropBoth = [&] {
        CloseRecordsetQuietly(main.get());
        CloseRecordsetQuietly(parent.get());
        main.reset();
        parent.reset();
    };
    try {
        // Existing recordsets are reused, but always closed first so that they can be opened on
        // the new statements.
        if (!main) main = std::make_unique<CDaoRecordset>(db);
        if (!parent) parent = std::make_unique<CDaoRecordset>(db);
        CloseRecordsetQuietly(main.get());
        CloseRecordsetQuietly(parent.get());
        // The statements are built only after both sets are closed; a std::invalid_argument thrown
        // here shows its text in a message box.
        const auto [mainSql, parentSql] = statements();
        main->Open(dbOpenDynaset, mainSql);
        parent->Open(dbOpenDynaset, parentSql);
    } catch (const CDaoException& e) {
        DaoErrorBox(e);
        dropBoth();
        return false;
    } catch (const std::invalid_argument& e) {
        AfxMessageBox(e.what());
        dropBoth();
        return false;
    }
    return true;
}

void GroupedPrintRows::Fill(GroupedPrintSets& sets, CDaoRecordset& mainSet, CDaoRecordset& parentSet,
                            const PrintWidthRow& mainWidths, const PrintWidthRow& parentWidths, int mainFieldCount)
{
    // emplace replaces any row sources from an earlier print, so the pointers set in sets below
    // refer to this object's current members.
    main.emplace(mainSet);
    parent.emplace(parentSet);
    sets.main = &*main;
    sets.parent = &*parent;
    sets.mainWidths = mainWidths;
    sets.parentWidths = parentWidths;
    // A count of 0 means every column of the main print set; the parent always counts all of its
    // fields.
    sets.mainFieldCount = mainFieldCount ? mainFieldCount : mainSet.GetFieldCount();
    sets.parentFieldCount = parentSet.GetFieldCount();
}
