#include "FormDatabase.h"

FormDatabase::FormDatabase() : path(dir.filePath(QStringLiteral("Forms.mdb")).toStdString())
{
    db = std::make_unique<CDaoDatabase>();
    db->Create(path);
}

FormDatabase::~FormDatabase()
{
    if (db && db->IsOpen()) db->Close();
}

void FormDatabase::AddTable(const std::string& name, std::vector<FixtureColumn> columns, int role)
{
    CDaoTableDef def(db.get());
    def.Create(name);
    if (role) columns.push_back({"TableID", dbLong, 4, 0, std::to_string(role)});
    for (auto& c : columns) {
        CDaoFieldInfo info;
        info.m_strName = c.name;
        info.m_nType = c.type;
        info.m_lSize = c.size;
        info.m_lAttributes = c.attributes;
        info.m_strDefaultValue = c.defaultValue;
        info.m_bAllowZeroLength = true;
        def.CreateField(info);
    }
    def.Append();
}

void FormDatabase::AddRow(const std::string& table, const std::vector<std::string>& values)
{
    CDaoRecordset rs(db.get());
    rs.Open(dbOpenDynaset, "SELECT * FROM [" + table + "]");
    rs.AddNew();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == "NULL")
            rs.SetFieldNull(static_cast<int>(i));
        else
            rs.SetFieldValue(static_cast<int>(i), COleVariant(values[i]));
    }
    rs.Update();
    rs.Close();
}

void FormDatabase::AddSupplierAndMaterials()
{
    AddTable("Supplier",
             {{"SupplName", dbText, 50},
              {"ContactName", dbText, 40},
              {"Address", dbText, 80},
              {"WebSite", dbMemo, 0, dbHyperlinkField},
              {"Rating", dbLong, 4},
              {"Preferred", dbBoolean, 1}},
             10);
    AddTable("Materials",
             {{"MaterialRef", dbText, 15}, {"Supplier", dbText, 50}, {"Description", dbText, 60}}, 12);
    AddRow("Supplier", {"Acme Building Supplies", "Thandi Nkosi", "21 Quarry Rd",
                        "Acme#https://www.acmebuild.example#", "8", "Yes"});
    AddRow("Supplier", {"Coastal Timber Merchants", "Pieter van Wyk", "5 Harbour Ln",
                        "www.coastaltimber.example", "7", "Yes"});
    AddRow("Supplier", {"O'Neil Hardware", "Sean O'Neil", "3 Dock Rd", "NULL", "6", "No"});
    AddRow("Supplier", {"Sunset Paint Centre", "Mike Jacobs", "60 Beach Rd", "NULL", "4", "No"});
    AddRow("Materials", {"CEM-425", "Acme Building Supplies", "Cement"});
    AddRow("Materials", {"TIM-38", "O'Neil Hardware", "Pine"});
}

long FormDatabase::Count(const std::string& table, const std::string& where)
{
    CDaoRecordset rs(db.get());
    rs.Open(dbOpenDynaset, "SELECT * FROM [" + table + "]" + (where.empty() ? "" : " WHERE " + where));
    long n = 0;
    if (!(rs.IsBOF() && rs.IsEOF())) {
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            ++n;
    }
    rs.Close();
    return n;
}

void FormDatabase::Share()
{
    if (db->IsOpen() && !db->IsExclusive()) return;
    db->Close();
    db->Open(path);
}
