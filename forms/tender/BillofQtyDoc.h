#pragma once
// The Bill of Quantities form's document: the nine tables the form works
// with (the project list, its three bill lists, their three pick lists, and
// the Components and Sundries tables the tender print reads), the column list
// of each, how their columns pair up, the SQL text of each and the
// recordsets the view's grids show.

#include "app/core/OwnMarkup.h"
#include "forms/framework/RecordFormDoc.h"
#include "forms/tender/core/BillofQtyColumns.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CDaoRecordset;
struct CDaoFieldInfo;

// A table's fields as the tender forms' column loader takes them: each by
// the name of its source field where it has one.
std::vector<LoaderField> LoaderFieldsOf(const std::vector<CDaoFieldInfo>& fields);

class CBillofQtyDoc : public CRecordFormDoc
{
    Q_OBJECT
public:
    CBillofQtyDoc();
    ~CBillofQtyDoc() override;

    bool OnNewDocument() override;
    bool SaveModified() override;
    // The SQL text of a table by its TableKind; empty when it shows no column.
    std::string BuildTableSql(int kind, const std::string& criteria, bool deleteForm) const override;

    bool LoadMaterialBillColumns(int keyCount);
    bool LoadPlantBillColumns(int keyCount);
    bool LoadLabourBillColumns(int keyCount);
    bool LoadSundriesColumns(int keyCount);
    bool LoadComponentsColumns(int keyCount);
    bool LoadMaterialsColumns();
    bool LoadPlantColumns();
    bool LoadSkillColumns();
    bool LoadProjectsColumns();
    bool BuildMaterialBillLinkMap();
    bool BuildLabourBillLinkMap();
    bool BuildPlantBillLinkMap();
    bool BuildProjectLinkMap();

    // The recordset of a table (BillofQtyTable order).
    CDaoRecordset* SetOf(int table) const { return Sets[size_t(table)].get(); }
    // The shown column names of a table (BillofQtyTable order).
    const std::vector<std::string>& ShownNamesOf(int table) const { return shown[size_t(table)].shownNames; }
    // What the loader of a table found: its select list's columns in order.
    const LoadedColumns& ColumnsOf(int table) const { return shown[size_t(table)]; }

    // --- by BillofQtyTable ---
    std::array<std::string, BillofQtyTable::Count> Selects;
    std::array<std::array<int, 16>, BillofQtyTable::Count> GridWidths{};
    std::array<std::unique_ptr<CDaoRecordset>, BillofQtyTable::Count> Sets;

    std::string& MaterialBillSelect = Selects[BillofQtyTable::MaterialBill];
    std::string& PlantBillSelect = Selects[BillofQtyTable::PlantBill];
    std::string& LabourBillSelect = Selects[BillofQtyTable::LabourBill];
    std::string& SundriesSelect = Selects[BillofQtyTable::Sundries];
    std::string& ComponentsSelect = Selects[BillofQtyTable::Components];
    std::string& MaterialsSelect = Selects[BillofQtyTable::Materials];
    std::string& SkillSelect = Selects[BillofQtyTable::LabourSkill];
    std::string& PlantSelect = Selects[BillofQtyTable::PlantList];
    std::string& ProjectsSelect = Selects[BillofQtyTable::Projects];

    int ProjectsHasMarkup = 0;
    // The Projects column that set ProjectsHasMarkup, for the tender print.
    std::string ProjectsMarkupColumn;
    int MaterialBillKeyCount = 1;
    int PlantBillKeyCount = 1;
    int LabourBillKeyCount = 1;
    int SundriesKeyCount = 1;
    std::array<int, 16> MaterialBillKeyColumns{};
    std::array<int, 16> PlantBillKeyColumns{};
    std::array<int, 16> LabourBillKeyColumns{};
    std::array<int, 16> SundriesKeyColumns{};
    ::LinkMap MaterialBillLinks{2}; // [0] materials pick list, [1] Components
    ::LinkMap LabourBillLinks{1};
    ::LinkMap PlantBillLinks{1};
    ::LinkMap ProjectsLinks{4}; // [0] MaterialBillList, [1] PlantBillList, [2] LabourBillList, [3] Sundries
    std::array<int, 16>& MaterialBillGridWidths = GridWidths[BillofQtyTable::MaterialBill];
    std::array<int, 16>& PlantBillGridWidths = GridWidths[BillofQtyTable::PlantBill];
    std::array<int, 16>& LabourBillGridWidths = GridWidths[BillofQtyTable::LabourBill];
    std::array<int, 16>& MaterialsGridWidths = GridWidths[BillofQtyTable::Materials];
    std::array<int, 16>& PlantGridWidths = GridWidths[BillofQtyTable::PlantList];
    std::array<int, 16>& SkillGridWidths = GridWidths[BillofQtyTable::LabourSkill];
    std::array<int, 16>& ProjectsGridWidths = GridWidths[BillofQtyTable::Projects];
    std::array<int, 16>& ComponentsGridWidths = GridWidths[BillofQtyTable::Components];
    std::array<int, 16>& SundriesGridWidths = GridWidths[BillofQtyTable::Sundries];
    std::array<std::array<std::string, 16>, BillofQtyBlock::Count> AllColumnNames;
    std::array<std::array<std::string, 16>, BillofQtyBlock::Count> ShownColumnNames;
    // The Projects columns offered by Setup Dependency Table Displays.
    DependencyColumns ProjectsDependencyColumns{};
    // This document's markup flags; the main window keeps the last ones set.
    ::OwnMarkupFlags OwnMarkupFlags{};

protected:
    std::string FormTitle() const override;

private:
    bool LoadTableColumns(int table, int keyCount);
    void PublishMarkupFlags() const;

    std::array<LoadedColumns, BillofQtyTable::Count> shown;
};
