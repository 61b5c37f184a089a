// Builds Sampledb.mdb and Template.mdb from the text in this folder:
//     parlowen_sampledb <source folder> <output folder>
#include "sampledb/SchemaText.h"

#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

void Build(const fs::path& target, const std::vector<sampledb::TableSpec>& tables, const std::string& rows)
{
    // Written beside the target and renamed over it, so that a failed build
    // never leaves half a database in place.
    fs::path work = target;
    work += ".new";
    fs::remove(work);
    {
        CDaoDatabase db;
        db.Create(work.string());
        sampledb::CreateTables(db, tables);
        sampledb::LoadRows(db, rows);
        db.Close();
    }
    fs::rename(work, target);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: parlowen_sampledb <source folder> <output folder>\n";
        return 2;
    }
    try {
        fs::path src = argv[1], out = argv[2];
        fs::create_directories(out);
        auto tables = sampledb::ParseSchema(sampledb::ReadText((src / "schema.txt").string()));
        Build(out / "Sampledb.mdb", tables, sampledb::ReadText((src / "sample-rows.txt").string()));
        Build(out / "Template.mdb", tables, sampledb::ReadText((src / "template-rows.txt").string()));
    } catch (const CDaoException& e) {
        std::cerr << "parlowen_sampledb: " << e.Description() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "parlowen_sampledb: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
