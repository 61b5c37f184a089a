// What a save on the Components form costs when it rolls a material's cost
// up, against the bare SQL of the same reads and writes: on the benchmark
// database grown to 100,000 components and 200,000 bill rows, the count of
// one component of a material of 10 components used by 50 bill rows is
// changed and saved through the form (the grid's save, the roll-up into the
// Materials row and the bill rows, the part code's other rows, the window
// painted); the bare side reads the part code's rows and the material's
// components and writes the bill rows, the Materials row and the component.
// Both sides save in turns, each its own new count; the bare side works on
// its own copy of the file, so its writes are never another person's change
// to the row the form is editing. Goal: the form within 2x.
//
//     build/bench_partsrollup [--rounds=N]    (offscreen when there is no display)

#include "bench/BenchSupport.h"
#include "sampledb/LargeDb.h"

#include "app/core/CommandIds.h"
#include "app/core/Settings.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/PartsDoc.h"
#include "forms/masterdata/PartsView.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

constexpr long CatalogMaterials = 20000;
constexpr long BillRows = 200000;
constexpr long Components = 100000;
constexpr int KitComponents = 10;
constexpr int KitBillRows = 50;

std::string Material(long m)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "M%07ld", m);
    return buf;
}

std::string SupplierOf(long m)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "Supplier %03ld", (m * 7) % 50);
    return buf;
}

void MakeDatabase(const std::string& path)
{
    sampledb::MakeLargeDatabase(path, bench::SchemaFile(), CatalogMaterials, BillRows - KitBillRows);
    CDaoDatabase db;
    db.Open(path);
    bench::AppendRows(db, "Materials", {"MaterialRef", "Supplier", "Description", "UnitCost"}, 1,
                      [](long, std::vector<std::string>& v) { v = {"KIT-0001", "Supplier 000", "Gate kit", "0"}; });
    bench::AppendRows(db, "MaterialBillList", {"Materials", "Supplier", "ProjNo", "NumItems", "UnitCost"},
                      KitBillRows, [](long i, std::vector<std::string>& v) {
                          char project[32];
                          std::snprintf(project, sizeof project, "P%05ld", i);
                          v = {"KIT-0001", "Supplier 000", project, "2", "0"};
                      });
    bench::AppendRows(db, "Components",
                      {"PartRef", "MaterialRef", "MatSupplier", "Supplier", "Description", "NumItems", "UnitCost"},
                      Components, [](long i, std::vector<std::string>& v) {
                          char part[32];
                          const bool kit = i < KitComponents;
                          std::snprintf(part, sizeof part, "P%06ld", i);
                          const long m = (i * 17) % CatalogMaterials;
                          v = {part,          kit ? "KIT-0001" : Material(m), kit ? "Supplier 000" : SupplierOf(m),
                               SupplierOf(i), "Component",                    std::to_string(1 + i % 4),
                               std::to_string(5 + i % 50) + ".25"};
                      });
    db.Close();
}

struct Bench
{
    QTemporaryDir dir;
    std::string path = dir.filePath(QStringLiteral("bench.mdb")).toStdString();
    std::string barePath = dir.filePath(QStringLiteral("bare.mdb")).toStdString();
    std::unique_ptr<bench::FormApp> form;
    CPartsView* view = nullptr;
    sqlite3* bare = nullptr;
    int count = 2;

    Bench()
    {
        MakeDatabase(path);
        std::filesystem::copy_file(path, barePath);
        form = std::make_unique<bench::FormApp>(path);
        for (std::size_t i = 0; i < DependencySelectionNames.size(); ++i)
            ReadNumberList(DependencySelectionNames[i].Default, form->app.DependencySelections[i].data(),
                           form->app.DependencySelections[i].size());
        CDocTemplate* t = form->AddTemplate<CPartsDoc, CChildFrame, CPartsView>(TemplateIndex::Parts, 305);
        view = form->Open<CPartsView>(t, FormIndex::Parts);
        if (!view || !view->Grid) throw std::runtime_error("the Components form did not open");
        // The form on the first component of the kit.
        view->Grid->GoToRecord(0);
        if (view->Grid->GetFieldText(1, true, false) != "KIT-0001") throw std::runtime_error("not the kit");
        form->boxes.SetResponder([](const MessageBoxRecord& box) {
            if (box.text.startsWith(QStringLiteral("Save Edited"))) return IDYES;
            std::fprintf(stderr, "unexpected: %s\n", box.text.toUtf8().constData());
            return IDNO;
        });
        bare = bench::OpenBare(barePath);
    }
    ~Bench()
    {
        sqlite3_close(bare);
        form.reset();
    }

    void Form(bench::Stopwatch& watch)
    {
        watch.Untimed([&] { view->onMessage(ID_EDIT_RECORD, 0, 0); });
        view->Grid->SetColumnText(std::to_string(++count), 5);
        view->onMessage(ID_CANCEL_EDITS, 0, 0);
        bench::Paint(form->frame.get());
        if (view->Grid->IsEditing()) throw std::runtime_error("the save failed");
    }

    void Exec(const std::string& sql) { bench::ExecSql(bare, sql); }

    void Bare(bench::Stopwatch&)
    {
        Exec("BEGIN IMMEDIATE");
        const int newCount = ++count;
        // The part code's rows (the code's other rows take the saved values).
        Exec("SELECT * FROM Components WHERE PartRef = 'P000000'");
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(bare,
                           "SELECT PartRef, NumItems, UnitCost FROM Components WHERE MaterialRef = 'KIT-0001' "
                           "AND MatSupplier = 'Supplier 000'",
                           -1, &rows, nullptr);
        double cost = 0;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            const bool saved = std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))) == "P000000";
            cost += sqlite3_column_double(rows, 2) * (saved ? newCount : sqlite3_column_int(rows, 1));
        }
        sqlite3_finalize(rows);
        char amount[64];
        std::snprintf(amount, sizeof amount, "%.2f", cost);
        Exec(std::string("UPDATE MaterialBillList SET UnitCost = ") + amount +
             " WHERE Materials = 'KIT-0001' AND Supplier = 'Supplier 000'");
        Exec(std::string("UPDATE Materials SET UnitCost = ") + amount +
             ", ListPrice = 0, NetPrice = 0 WHERE MaterialRef = 'KIT-0001' AND Supplier = 'Supplier 000'");
        Exec("UPDATE Components SET NumItems = " + std::to_string(newCount) +
             " WHERE PartRef = 'P000000' AND MaterialRef = 'KIT-0001'");
        Exec("COMMIT");
    }
};

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBench<Bench>(argc, argv, 15, [](Bench& b) {
        return std::vector<bench::Comparison>{
            {"save a component of a material of 10 components in 50 bill rows", [&](bench::Stopwatch& w) { b.Form(w); }, [&](bench::Stopwatch& w) { b.Bare(w); }, 2.0, "form",
             "bare SQL"},
        };
    });
}
