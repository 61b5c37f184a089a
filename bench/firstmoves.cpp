// What a form's open and first moves cost, painting and the work they post
// included (measured until the event queue is idle), on the Supplier form and
// the Materials form over 1,000, 10,000, 100,000 and 1,000,000 rows: the
// open, the first Page Down, a Page Up after two Page Downs, and a move to
// record 901. Each round opens the form afresh (untimed but for the open
// itself) and closes it after the move (untimed); the peer, a QTableView
// over a QSqlQueryModel in a window made once, runs the form's query afresh
// (untimed but for the open) and makes the same move; before each open
// another user saves a row (untimed), so that nothing the layer learnt of
// the table in the round before is used. The two sides of each
// figure run in turns, the databases in turns of a few rounds; medians and
// ratios are printed; then, on each database, the memory the program holds
// after the form's open, after a sort and at most while it prints the list.
// On the Supplier form also a save of an edited row and a delete of a row
// after the first Page Down, against the peer's own write of that row and
// its query run again.
// Goal: the open, each move and each write within 2x the QTableView.
//
//     build/bench_firstmoves [--rounds=N]    (offscreen when there is no display)
//     PARLOWEN_BENCH_SIZES="1000 100000" build/bench_firstmoves   (some of the sizes)
//     PARLOWEN_BENCH_TRACE=1 build/bench_firstmoves   (every statement on stderr)

#include "bench/BenchSupport.h"
#include "sampledb/LargeDb.h"

#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "app/core/Roles.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/PrintOrderDlg.h"
#include "forms/framework/RecordFormView.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/MaterialsDoc.h"
#include "forms/masterdata/MaterialsView.h"
#include "forms/masterdata/SupplierDoc.h"
#include "forms/masterdata/SupplierView.h"

#include "platform/ui/Dialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSqlQuery>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

constexpr long FarRecord = 900; // a move within the first thousand rows

// The statements the form's side of each figure ran, in its last round.
std::map<std::string, long>& Statements()
{
    static std::map<std::string, long> statements;
    return statements;
}
// Runs a move of the form, counting its statements.
template <typename F> void Counted(const std::string& what, F&& move)
{
    static const bool traced = std::getenv("PARLOWEN_BENCH_TRACE") != nullptr;
    if (traced) std::fprintf(stderr, "== %s\n", what.c_str());
    const long before = bench::StatementCounter::Count();
    move();
    if (traced) std::fprintf(stderr, "== end\n");
    Statements()[what] = bench::StatementCounter::Count() - before;
}

enum class Kind
{
    Supplier,
    Materials
};

struct Form
{
    Kind kind;
    long rows;
    std::unique_ptr<bench::FormApp> form;
    CDocTemplate* docTemplate = nullptr;
    CDocTemplate* reports = nullptr;
    CModalDialogHook dialogs;
    std::string peerSql; // the form's rows in SQLite's words
    std::unique_ptr<bench::TablePeer> peer;
    CRecordFormView* view = nullptr;

    Form(Kind kind, const std::string& path, long rows) : kind(kind), rows(rows)
    {
        form = std::make_unique<bench::FormApp>(path);
        if (kind == Kind::Supplier) {
            docTemplate =
                form->AddTemplate<CSupplierDoc, CChildFrame, CSupplierView>(TemplateIndex::Supplier, 302);
        } else {
            form->app.DependencySelections[0] = {1, 1, 1, 1, 1, 1};
            docTemplate =
                form->AddTemplate<CMaterialsDoc, CChildFrame, CMaterialsView>(TemplateIndex::Materials, 304);
        }
        reports = form->AddReports();
        CRecordFormView* v = Open();
        if (kind == Kind::Supplier) {
            std::string columns;
            for (int c = 0; c < v->ColumnCount; ++c) {
                CDaoFieldInfo info;
                v->Recordset->GetFieldInfo(c, info);
                columns += (c ? ", \"" : "\"") + info.m_strName + "\"";
            }
            peerSql = "SELECT " + columns + " FROM Supplier";
        } else {
            peerSql = static_cast<CMaterialsView*>(v)->GetMaterialsDocument()->BuildTableSql(
                TableKind::Materials, "", false);
        }
        const QSize size = v->size();
        Close();
        peer = std::make_unique<bench::TablePeer>(path, size);
        other = bench::OpenBare(path);
    }
    ~Form()
    {
        sqlite3_close(other);
        peer.reset();
        form.reset();
    }

    // Another user's save of one row before each open, untimed: what the
    // layer knew of the table (its count among it) is not taken from the
    // last round, as a user's open on a shared file does not find it either.
    sqlite3* other = nullptr;
    void OtherUserSaves()
    {
        peer->Release(); // its open statement would hold the file's shared lock
        bench::ExecSql(other, kind == Kind::Supplier
                                  ? "UPDATE Supplier SET Rating = Rating WHERE rowid = 1"
                                  : "UPDATE Materials SET StockOnHand = StockOnHand WHERE rowid = 1");
    }

    CRecordFormView* Open()
    {
        CRecordFormView* v = nullptr;
        if (kind == Kind::Supplier) {
            v = form->Open<CSupplierView>(docTemplate, FormIndex::Supplier);
        } else {
            form->app.FormKind = FormKind::Materials;
            v = form->Open<CMaterialsView>(docTemplate, FormIndex::Materials);
        }
        if (!v || !v->Grid) throw std::runtime_error("the form did not open");
        return v;
    }
    void Close()
    {
        docTemplate->CloseAllDocuments();
        view = nullptr;
        QApplication::processEvents();
    }

    void Key(int gridKey)
    {
        SendMessage(view->Grid, WM_GRID_CELLKEY, gridKey, 0);
        bench::Paint(form->frame.get());
    }

    // The form opened afresh, the steps before the move made, untimed. The
    // event loop runs what the first paint left for it before any key
    // reaches the form, as it does while the user looks at the new form.
    void Fresh(bench::Stopwatch& w, int pageDowns)
    {
        w.Untimed([&] {
            OtherUserSaves();
            view = Open();
            QApplication::processEvents();
            for (int i = 0; i < pageDowns; ++i)
                Key(GridKey::PageDown);
        });
    }
    // The move checked, the form closed, untimed.
    void Done(bench::Stopwatch& w, bool moved)
    {
        w.Untimed([&] {
            if (!moved) throw std::runtime_error("the form did not move");
            Close();
        });
    }
    void PeerFresh(bench::Stopwatch& w, int pageDowns)
    {
        w.Untimed([&] {
            peer->Release();
            OtherUserSaves();
            peer->Show(peerSql);
            QApplication::processEvents();
            for (int i = 0; i < pageDowns; ++i)
                peer->Key(Qt::Key_PageDown);
        });
    }

    std::string Label() const
    {
        std::string count = std::to_string(rows);
        for (int at = static_cast<int>(count.size()) - 3; at > 0; at -= 3)
            count.insert(static_cast<std::size_t>(at), ",");
        return std::string(kind == Kind::Supplier ? "Supplier" : "Materials") + ", " + count + " rows";
    }

    // The memory after the open, after a sort by the third column
    // descending, and at most while the sorted list prints.
    void Memory()
    {
        view = Open();
        bench::UntilIdle();
        const double opened = bench::MemoryMb();
        const int column = 2;
        view->Criteria.sortSelected[column] = true;
        view->Criteria.sortPrecedence[column] = 1;
        view->Criteria.ascending = false;
        view->OrderSortColumns();
        view->RequeryTable(1, false);
        bench::Paint(form->frame.get());
        const double sorted = bench::MemoryMb();
        const double printing = form->PrintingPeakMb(reports, [&] {
            // The Materials form asks how to order the print; the plain list.
            if (kind == Kind::Materials)
                dialogs.Push([](QDialog* d) {
                    auto* dialog = static_cast<CPrintOrderDlg*>(d);
                    dialog->Box(0)->click();
                    dialog->findChild<QPushButton*>("IDOK")->click();
                });
            view->onMessage(ID_PRINT_LIST, 0, 0);
        });
        Close();
        bench::PrintMemory(Label(), opened, sorted, printing);
    }

    // A write of one row after the first Page Down, painted: the form's
    // grid saves the row it shows edited, or deletes it, and reads the list
    // again; the peer writes the same row through its connection and runs
    // its query again, back on the row it was on.
    void PeerWrite(const std::string& sql, const QString& value)
    {
        const int row = peer->view()->currentIndex().row();
        const QVariant name = peer->model()->index(row, 0).data();
        QSqlQuery write(peer->db);
        write.prepare(QString::fromStdString(sql));
        if (!value.isNull()) write.addBindValue(value);
        write.addBindValue(name);
        if (!write.exec() || write.numRowsAffected() != 1) throw std::runtime_error("the peer wrote no row");
        peer->model()->setQuery(QString::fromStdString(peerSql), peer->db);
        peer->view()->setCurrentIndex(peer->model()->index(row, 0));
        bench::Paint(peer->window.get());
    }
    int writes = 0;
    std::vector<bench::Comparison> Writes(const std::string& label)
    {
        return {
            {"save an edited row after the first page down, " + label,
             [this, label](bench::Stopwatch& w) {
                 Fresh(w, 1);
                 w.Untimed([&] {
                     view->Grid->BeginEdit();
                     view->Grid->SetColumnText(std::to_string(++writes) + " Long Road, Harbour Town", 2);
                 });
                 Counted("save an edited row, " + label, [&] {
                     view->Grid->EndEditPrompt(true, 2);
                     bench::Paint(form->frame.get());
                 });
                 Done(w, !view->Grid->IsEditing() && view->Grid->CurrentPos() > 0);
             },
             [this](bench::Stopwatch& w) {
                 PeerFresh(w, 1);
                 PeerWrite("UPDATE Supplier SET Address = ? WHERE SupplName = ?",
                           QString::number(++writes) + QStringLiteral(" Long Road, Harbour Town"));
             },
             2.0, "form", "QTableView"},
            {"delete a row after the first page down, " + label,
             [this, label](bench::Stopwatch& w) {
                 Fresh(w, 1);
                 long before = 0;
                 w.Untimed([&] {
                     before = view->Grid->CurrentPos();
                     form->boxes.SetResponder([](const MessageBoxRecord&) { return IDYES; });
                 });
                 Counted("delete a row, " + label, [&] {
                     view->Grid->DeleteRow();
                     bench::Paint(form->frame.get());
                 });
                 w.Untimed([&] { form->boxes.SetResponder(nullptr); });
                 Done(w, view->Grid->CurrentPos() == before);
             },
             [this](bench::Stopwatch& w) {
                 PeerFresh(w, 1);
                 PeerWrite("DELETE FROM Supplier WHERE SupplName = ?", QString());
             },
             2.0, "form", "QTableView"},
        };
    }

    std::vector<bench::Comparison> Comparisons()
    {
        const std::string label = Label();
        std::vector<bench::Comparison> all = Moves(label);
        if (kind == Kind::Supplier)
            for (auto& c : Writes(label))
                all.push_back(std::move(c));
        return all;
    }

    std::vector<bench::Comparison> Moves(const std::string& label)
    {
        return {
            {"open the form, " + label,
             [this, label](bench::Stopwatch& w) {
                 w.Untimed([&] { OtherUserSaves(); });
                 Counted("open the form, " + label, [&] { view = Open(); });
                 Done(w, view->Grid->CurrentPos() == 0);
             },
             [this](bench::Stopwatch& w) {
                 w.Untimed([&] {
                     peer->Release();
                     OtherUserSaves();
                 });
                 peer->Show(peerSql);
             },
             2.0, "form", "QTableView"},
            {"first page down, " + label,
             [this, label](bench::Stopwatch& w) {
                 Fresh(w, 0);
                 Counted("first page down, " + label, [&] { Key(GridKey::PageDown); });
                 Done(w, view->Grid->CurrentPos() > 0);
             },
             [this](bench::Stopwatch& w) {
                 PeerFresh(w, 0);
                 peer->Key(Qt::Key_PageDown);
             },
             2.0, "form", "QTableView"},
            {"page up after two, " + label,
             [this, label](bench::Stopwatch& w) {
                 Fresh(w, 2);
                 const long before = view->Grid->CurrentPos();
                 Counted("page up after two, " + label, [&] { Key(GridKey::PageUp); });
                 Done(w, view->Grid->CurrentPos() < before);
             },
             [this](bench::Stopwatch& w) {
                 PeerFresh(w, 2);
                 peer->Key(Qt::Key_PageUp);
             },
             2.0, "form", "QTableView"},
            {"move to record 901, " + label,
             [this, label](bench::Stopwatch& w) {
                 Fresh(w, 0);
                 Counted("move to record 901, " + label, [&] {
                     view->Grid->GoToRecord(FarRecord);
                     bench::Paint(form->frame.get());
                 });
                 Done(w, view->Grid->CurrentPos() == FarRecord);
             },
             [this](bench::Stopwatch& w) {
                 PeerFresh(w, 0);
                 QSqlQueryModel* model = peer->model();
                 while (model->rowCount() <= FarRecord && model->canFetchMore())
                     model->fetchMore();
                 const QModelIndex at = model->index(FarRecord, 0);
                 peer->view()->setCurrentIndex(at);
                 peer->view()->scrollTo(at);
                 bench::Paint(peer->window.get());
             },
             2.0, "form", "QTableView"},
        };
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    bench::StatementCounter statements; // before any connection opens
    int missed = 0;
    try {
        QTemporaryDir dir;
        struct Database
        {
            Kind kind;
            long rows;
            std::string path;
        };
        std::vector<Database> databases;
        for (Kind kind : {Kind::Supplier, Kind::Materials})
            for (long rows : bench::SizesFromEnvironment({1000, 10000, 100000, 1000000})) {
                const QString name = QStringLiteral("%1%2.mdb")
                                         .arg(kind == Kind::Supplier ? "suppliers" : "materials")
                                         .arg(rows);
                const std::string path = dir.filePath(name).toStdString();
                if (kind == Kind::Supplier)
                    bench::MakeSupplierDatabase(path, rows);
                else
                    sampledb::MakeLargeDatabase(path, bench::SchemaFile(), rows, 0);
                databases.push_back({kind, rows, path});
            }
        std::unique_ptr<Form> form;
        const auto results = bench::RunInTurns(
            databases.size(), bench::Rounds(argc, argv, 11),
            [&](std::size_t d) {
                form = std::make_unique<Form>(databases[d].kind, databases[d].path, databases[d].rows);
                return form->Comparisons();
            },
            [&] { form.reset(); });
        for (const auto& r : results)
            missed += r.missed;
        std::printf("\nstatements the form ran\n");
        for (const auto& [what, count] : Statements())
            std::printf("%-60s %6ld\n", what.c_str(), count);
        std::printf("\nmemory, %s\n", bench::LoadAverage().c_str());
        for (const auto& d : databases) {
            form = std::make_unique<Form>(d.kind, d.path, d.rows);
            form->Memory();
            form.reset();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return missed ? 1 : 0;
}
