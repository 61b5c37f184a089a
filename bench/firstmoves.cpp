// What a form's first moves cost right after it opens, painting included,
// on the Supplier form and the Materials form over 1,000, 10,000 and
// 100,000 rows: the first Page Down, a Page Up after two Page Downs, and a
// move to record 901. Each round opens the form afresh (untimed) and closes
// it after the move (untimed); the peer, a QTableView over a QSqlQueryModel
// in a window made once, runs the form's query afresh (untimed) and makes
// the same move. The two sides of each figure run in turns, the databases in
// turns of a few rounds; medians and ratios are printed.
// Goal: each move within 2x the QTableView.
//
//     build/bench_firstmoves [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"
#include "sampledb/LargeDb.h"

#include "app/core/MessageIds.h"
#include "app/core/Roles.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/RecordFormView.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/MaterialsDoc.h"
#include "forms/masterdata/MaterialsView.h"
#include "forms/masterdata/SupplierDoc.h"
#include "forms/masterdata/SupplierView.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr long FarRecord = 900; // a move within the first thousand rows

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
    }
    ~Form()
    {
        peer.reset();
        form.reset();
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
            peer->Show(peerSql);
            QApplication::processEvents();
            for (int i = 0; i < pageDowns; ++i)
                peer->Key(Qt::Key_PageDown);
        });
    }

    std::vector<bench::Comparison> Comparisons()
    {
        const std::string label = std::string(kind == Kind::Supplier ? "Supplier" : "Materials") + ", " +
                                  (rows == 1000    ? "1,000"
                                   : rows == 10000 ? "10,000"
                                                   : "100,000") +
                                  " rows";
        return {
            {"first page down, " + label,
             [this](bench::Stopwatch& w) {
                 Fresh(w, 0);
                 Key(GridKey::PageDown);
                 Done(w, view->Grid->CurrentPos() > 0);
             },
             [this](bench::Stopwatch& w) {
                 PeerFresh(w, 0);
                 peer->Key(Qt::Key_PageDown);
             },
             2.0, "form", "QTableView"},
            {"page up after two, " + label,
             [this](bench::Stopwatch& w) {
                 Fresh(w, 2);
                 const long before = view->Grid->CurrentPos();
                 Key(GridKey::PageUp);
                 Done(w, view->Grid->CurrentPos() < before);
             },
             [this](bench::Stopwatch& w) {
                 PeerFresh(w, 2);
                 peer->Key(Qt::Key_PageUp);
             },
             2.0, "form", "QTableView"},
            {"move to record 901, " + label,
             [this](bench::Stopwatch& w) {
                 Fresh(w, 0);
                 view->Grid->GoToRecord(FarRecord);
                 bench::Paint(form->frame.get());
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
            for (long rows : {1000L, 10000L, 100000L}) {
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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return missed ? 1 : 0;
}
