#pragma once
// The program around one form, as the form tests run it: the application
// object, a main frame of its own, the form's document template (and the
// report template where a case prints), hooks that answer the message boxes
// and modal dialogs, and a temporary folder for the settings file, the copy of
// the sample database and printed files. A test's form struct derives from
// it and takes the steps in the order its form needs:
//
//   CopySample(prepare);
//   OpenDatabase(SampleTitle);
//   ShowFrameOnTables(760);
//   AddReports();                       // where a case prints
//   AddForm<CBillofQtyDoc, CBillofQtyView>(DocTemplateId::BillOfQty, TemplateIndex::BillofQty);
//   ...
//   return OpenThrough(&CMainFrame::OnBillofQty, doc, view) && view->HasGrids();
//
// For the window tests only (Qt, the whole program).

#include "app/core/CommandIds.h"
#include "app/core/CurrencyFormat.h"
#include "app/core/Roles.h"
#include "app/core/Settings.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/PrintOrderDlg.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "reports/ReportTarget.h"
#include "reports/ReportView.h"
#include "reports/core/ReportFonts.h"
#include "shell/IniProfileStore.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "support/RawSql.h"
#include "support/ReportPdf.h"
#include "support/TestDatabase.h"

#include "platform/dao/Dao.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/Message.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The title the shell gives a program open on the sample database.
inline const char* const SampleTitle = " - sampledb.mdb";

// The texts of one shown column of a grid, row by row; the grid is left on
// its last row.
inline std::vector<std::string> ColumnTexts(CTableGrid& grid, int column)
{
    std::vector<std::string> values;
    for (long p = 0; p <= grid.LastPos(); ++p) {
        grid.GoToRecord(p);
        values.push_back(grid.GetFieldText(column, true, false));
    }
    return values;
}

// The same, with the grid put back on the row it was on.
inline std::vector<std::string> ColumnTextsInPlace(CTableGrid& grid, int column)
{
    const long keep = grid.CurrentPos();
    std::vector<std::string> values = ColumnTexts(grid, column);
    if (grid.LastPos() >= 0) grid.GoToRecord(keep);
    return values;
}

// Moves the grid onto the first row whose shown column holds the text.
inline void GoToRow(CTableGrid& grid, const std::string& text, int column = 0)
{
    for (long p = 0; p <= grid.LastPos(); ++p) {
        grid.GoToRecord(p);
        if (grid.GetFieldText(column, true, false) == text) return;
    }
    ADD_FAILURE() << text << " not found";
}

// Where each part stands in the text (a report's), each one found.
inline std::vector<std::size_t> TextPositions(const std::string& text, const std::vector<std::string>& parts)
{
    std::vector<std::size_t> at;
    for (const auto& part : parts) {
        at.push_back(text.find(part));
        EXPECT_NE(at.back(), std::string::npos) << part << " in\n" << text;
    }
    return at;
}

// The message boxes' texts from the one at from on are the expected ones;
// an expected text that starts with '*' need only stand within its box's.
inline void ExpectTextsFrom(const std::vector<std::string>& texts, std::size_t from,
                            const std::vector<std::string>& expected, const std::string& what)
{
    for (std::size_t i = 0; i < expected.size() && from + i < texts.size(); ++i) {
        if (expected[i][0] == '*')
            EXPECT_NE(texts[from + i].find(expected[i].substr(1)), std::string::npos)
                << what << ": " << texts[from + i];
        else
            EXPECT_EQ(texts[from + i], expected[i]) << what;
    }
}

// Print Listing's question before it lists the whole table.
inline const char* const WholeTableQuestion =
    "Detected that you intend to print the entire table !!\nTake note that 20000 records constitutes about "
    "500\npages of print and will take approximately 10-15\nminutes to format !!\n\nRather selectively "
    "\"Search\" for the block of data\nto print !!\n\nDo you still wish to continue ?";

template <class Frame = CMainFrame> struct FormFixture
{
    QTemporaryDir dir;
    std::string path;
    CTenderApp app;
    IniProfileStore profile{dir.filePath(QStringLiteral("settings.ini")).toStdString()};
    std::unique_ptr<Frame> frame;
    std::unique_ptr<CDocTemplate> formTemplate;
    std::unique_ptr<CDocTemplate> reports;
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;

    FormFixture() = default;
    FormFixture(const FormFixture&) = delete;
    FormFixture& operator=(const FormFixture&) = delete;

    ~FormFixture()
    {
        if (reports) reports->CloseAllDocuments();
        if (formTemplate) formTemplate->CloseAllDocuments();
        if (reports) app.DocTemplates[TemplateIndex::Report] = nullptr;
        AfxSetMainWnd(nullptr);
    }

    // The sample database copied into the folder; prepare, when given, runs on
    // the copy opened exclusively through the database layer.
    void CopySample(const std::function<void(CDaoDatabase&)>& prepare = {})
    {
        path = CopySampleDatabase(dir.path().toStdString(), prepare);
        EXPECT_FALSE(path.empty()) << "the build makes the sample database";
    }

    // The program's database open on path; titleSuffix as the shell sets it
    // for the file (left unset when null).
    void OpenDatabase(const char* titleSuffix = nullptr)
    {
        app.DbPath = path;
        if (titleSuffix) app.TitleSuffix = titleSuffix;
        app.Database->Open(path);
    }

    // The pick lists show the columns the default dependency selections name.
    void UseDefaultDependencySelections()
    {
        for (std::size_t i = 0; i < DependencySelectionNames.size(); ++i)
            ReadNumberList(DependencySelectionNames[i].Default, app.DependencySelections[i].data(),
                           app.DependencySelections[i].size());
    }

    // The main frame, 1000 pixels wide, shown as the program's main window.
    void ShowFrame(int height)
    {
        frame = std::make_unique<Frame>(&profile);
        AfxSetMainWnd(frame.get());
        frame->resize(1000, height);
        frame->show();
    }
    // The same with the tables of the database mapped to their roles, as
    // the shell does after an open.
    void ShowFrameOnTables(int height)
    {
        ShowFrame(height);
        app.LoadTableMap(frame.get());
    }

    // The report template, the default report fonts and money in the United
    // States' format.
    void AddReportTemplate()
    {
        TheReportFonts() = ReportFonts();
        frame->Reports().Currency = CurrencyFormat::UnitedStates();
        reports = MakeDocTemplate<CDocument, CMDIChildWnd, CReportView>(DocTemplateId::Report);
        app.DocTemplates[TemplateIndex::Report] = reports.get();
    }
    // The same after the column widths of the settings.
    void AddReports()
    {
        frame->LoadColumnWidths();
        AddReportTemplate();
    }

    template <class Doc, class View> void AddForm(UINT templateId, int index)
    {
        formTemplate = MakeDocTemplate<Doc, CChildFrame, View>(templateId);
        app.DocTemplates[index] = formTemplate.get();
    }

    // Opens the form through the main frame's command, as the menu and
    // toolbar do; doc and view are its first document and view.
    template <class Doc, class View> bool OpenThrough(void (CMainFrame::*command)(), Doc*& doc, View*& view)
    {
        (frame.get()->*command)();
        QCoreApplication::processEvents();
        doc = nullptr;
        view = nullptr;
        auto docs = formTemplate->GetDocuments();
        if (docs.empty()) return false;
        doc = dynamic_cast<Doc*>(docs.front());
        view = doc ? dynamic_cast<View*>(doc->GetFirstView()) : nullptr;
        return view != nullptr;
    }

    // Opens a new document of the form's template straight away, with the
    // form's flags set as the main frame sets them.
    template <class Doc, class View> bool OpenDirectly(int formIndex, int formKind, Doc*& doc, View*& view)
    {
        app.FormOpen[formIndex] = 1;
        app.FormKind = formKind;
        doc = dynamic_cast<Doc*>(formTemplate->OpenDocumentFile(nullptr));
        view = doc ? dynamic_cast<View*>(doc->GetFirstView()) : nullptr;
        return view != nullptr;
    }

    long Count(const std::string& table, const std::string& where = "")
    {
        return CountRows(*app.Database, table, where);
    }

    // Every row of a table as text ("value|value|...|"), keyed by its first column.
    std::multimap<std::string, std::string> Rows(const std::string& table)
    {
        std::multimap<std::string, std::string> rows;
        CDaoRecordset rs(app.Database.get());
        rs.Open(dbOpenSnapshot, "SELECT * FROM [" + table + "]");
        for (; !rs.IsEOF(); rs.MoveNext()) {
            std::string row;
            for (int i = 0; i < rs.GetFieldCount(); ++i)
                row += VariantToText(rs.GetFieldValue(i)) + "|";
            rows.emplace(VariantToText(rs.GetFieldValue(0)), row);
        }
        return rows;
    }
    // A material's (StockOnHand, StockOnOrder).
    std::pair<long, long> Stock(const std::string& ref)
    {
        CDaoRecordset rs(app.Database.get());
        rs.Open(dbOpenSnapshot,
                "SELECT StockOnHand, StockOnOrder FROM Materials WHERE MaterialRef = '" + ref + "'");
        return {rs.GetFieldValue(0).lVal, rs.GetFieldValue(1).lVal};
    }

    // The texts of the message boxes shown, oldest first.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& r : boxes.Records())
            texts.push_back(r.text.toStdString());
        return texts;
    }
    bool Asked(const std::string& text) const
    {
        for (const auto& box : boxes.Records())
            if (box.text.toStdString() == text) return true;
        return false;
    }

    // The one report open, if there is exactly one.
    CReportView* Report() const
    {
        if (reports->GetDocumentCount() != 1) return nullptr;
        return dynamic_cast<CReportView*>(reports->GetDocuments().front()->GetFirstView());
    }
    std::string ReportText() const
    {
        CReportView* report = Report();
        return report ? report->TextDocument()->toPlainText().toStdString() : std::string();
    }
    // The report printed to a PDF file in the folder, as pdftotext reads it back.
    std::string PrintedText(const char* title)
    {
        CReportView* report = Report();
        if (!report) return {};
        return PrintedReportText(report->TextDocument(), dir.filePath(QString::fromUtf8(title) + ".pdf"),
                                 QString::fromUtf8(title));
    }

    // Print Listing of a record form with row (0 alone, 1 grouped) chosen
    // and confirmed; the answers the print's own questions get follow the
    // final check's Yes.
    void PrintListing(CMessageTarget& view, int row, const std::vector<int>& answers = {})
    {
        boxes.Answer(IDYES); // "OK to continue ?"
        for (int a : answers)
            boxes.Answer(a);
        dialogs.Push([row](QDialog* d) {
            auto* dialog = static_cast<CPrintOrderDlg*>(d);
            dialog->Box(row)->click();
            dialog->findChild<QPushButton*>("IDOK")->click();
        });
        view.onMessage(ID_PRINT_LIST, 0, 0);
        QCoreApplication::processEvents();
    }
};
