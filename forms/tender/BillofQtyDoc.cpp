/*
 * Holds the Bill of Quantities form's table setup. OnNewDocument runs a fixed order: check the
 * database, scan table ids, load the column list of all nine tables, refuse when NoColumnsMessage
 * finds a list without columns, build the link maps, then create the recordsets and open Projects.
 * LoadTableColumns is the one loader: it fills Selects, GridWidths, the column-name blocks, the
 * key columns, the markup flags and shown. The link maps then pair columns from shown, so they
 * must run after every loader.
 */
#include "forms/tender/BillofQtyDoc.h"

#include "app/AppFrame.h"
#include "app/Application.h"
#include "app/DaoErrorBox.h"
#include "app/core/Roles.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/UserMessageBox.h"
#include "forms/framework/core/GridColumn.h"
#include "forms/framework/core/SqlText.h"
#include "forms/tender/BillofQtyView.h"
#include "forms/tender/core/BillofQtyLinks.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

namespace {

using namespace BillofQtyTable;

// Pairs each shown name with whether its type is Currency; this relies on shownTypes being at
// least as long as shownNames.
std::vector<LinkColumn> LinkColumnsOf(const LoadedColumns& columns)
{
    std::vector<LinkColumn> out;
    for (std::size_t i = 0; i < columns.shownNames.size(); ++i)
        out.push_back({columns.shownNames[i], columns.shownTypes[i] == FieldType::Currency});
    return out;
}

// Column 0 is the first key and -1 marks the other slots as unused, until a loader supplies the
// real key columns.
std::array<int, 16> KeyColumnsStart()
{
    std::array<int, 16> keys;
    keys.fill(-1);
    keys[0] = 0;
    return keys;
}

} // namespace

// A field with an empty source field is taken by its own name.
std::vector<LoaderField> LoaderFieldsOf(const std::vector<CDaoFieldInfo>& fields)
{
    std::vector<LoaderField> loaderFields;
    loaderFields.reserve(fields.size());
    for (const auto& f : fields)
        loaderFields.push_back({f.m_strSourceField.empty() ? f.m_strName : f.m_strSourceField, f.m_nType,
                                f.m_lAttributes, f.m_lSize});
    return loaderFields;
}

CBillofQtyDoc::CBillofQtyDoc()
    : CRecordFormDoc(RecordFormTables{TableRole::MaterialBillList,
                                      TableKind::MaterialBillList,
                                      "MaterialBillList",
                                      // TableNames follows this order: entries 0 to 8.
                                      {{TableRole::PlantBillList, TableKind::PlantBillList},
                                       {TableRole::LabourBillList, TableKind::LabourBillList},
                                       {TableRole::Materials, TableKind::Materials},
                                       {TableRole::PlantList, TableKind::PlantList},
                                       {TableRole::LabourSkill, TableKind::LabourSkill},
                                       {TableRole::Projects, TableKind::Projects},
                                       {TableRole::Components, TableKind::Components},
                                       {TableRole::Sundries, TableKind::Sundries}}})
{
    // The four tables' select texts start as a bare "SELECT " until their loaders replace them.
    // The three pick lists and Projects start empty.
    for (int t : {MaterialBill, PlantBill, LabourBill, Sundries, Components})
        Selects[size_t(t)] = "SELECT ";
    MaterialBillKeyColumns = PlantBillKeyColumns = LabourBillKeyColumns = SundriesKeyColumns = KeyColumnsStart();
    // Replaces the main window's flags with this new document's at once, so it does not keep
    // another document's flags.
    PublishMarkupFlags();
}

CBillofQtyDoc::~CBillofQtyDoc()
{
    // Each recordset is closed before the unique_ptr destroys it.
    for (auto& set : Sets)
        CloseRecordsetQuietly(set.get());
}

void CBillofQtyDoc::PublishMarkupFlags() const
{
    if (auto* frame = AppFrame()) frame->OwnMarkupFlags = OwnMarkupFlags;
}

std::string CBillofQtyDoc::FormTitle() const
{
    return "Bill of Quantities Form";
}

bool CBillofQtyDoc::SaveModified()
{
    // Each Bill of Quantities view saves its own edits first; a refusal from any of them cancels
    // the close.
    for (CView* view : GetViews())
        if (auto* form = dynamic_cast<CBillofQtyView*>(view); form && !form->SaveBeforeClose()) return false;
    return CDocument::SaveModified();
}

bool CBillofQtyDoc::OnNewDocument()
{
    // Bill lists and Sundries load with their key counts; Components is given 0 and the pick lists
    // and Projects none.
    if (!IsDatabaseOpen() || !ScanTableIds()) return false;
    if (!LoadMaterialBillColumns(MaterialBillKeyCount) || !LoadPlantBillColumns(PlantBillKeyCount) ||
        !LoadLabourBillColumns(LabourBillKeyCount) || !LoadSundriesColumns(SundriesKeyCount) ||
        !LoadComponentsColumns(0) || !LoadMaterialsColumns() || !LoadPlantColumns() || !LoadSkillColumns() ||
        !LoadProjectsColumns())
        return false;
    if (const auto refusal = NoColumnsMessage(Selects)) {
        AfxMessageBox(*refusal);
        return false;
    }
    // Needs every table's shown columns, so it comes only after all the loaders.
    if (!BuildMaterialBillLinkMap() || !BuildLabourBillLinkMap() || !BuildPlantBillLinkMap() ||
        !BuildProjectLinkMap())
        return false;
    if (!Database->IsOpen()) return false;
    try {
        // Only the project list opens on its whole table. The bill lists open
        // for the current project when the view asks for them, so that other
        // projects' rows cost nothing; the pick lists keep recordsets of
        // their own, and the tender print reads Sundries and Components itself.
        for (int t : {Projects, MaterialBill, PlantBill, LabourBill}) {
            // An existing recordset is reused, and each is pointed at the current database.
            if (!Sets[size_t(t)]) Sets[size_t(t)] = std::make_unique<CDaoRecordset>(Database);
            Sets[size_t(t)]->m_pDatabase = Database;
        }
        // Projects is opened over the whole table with no criteria, as a dynaset.
        Sets[Projects]->Open(dbOpenDynaset, BuildTableSql(TableKind::Projects, "", false));
    } catch (const CDaoException& e) {
        DaoErrorBox(e);
        return false;
    }
    // The base document is only set up once every table has loaded, so a failure above leaves no
    // titled document.
    if (!CDocument::OnNewDocument()) return false;
    SetTitle(ToQ(FormTitle()));
    return true;
}

bool CBillofQtyDoc::LoadTableColumns(int table, int keyCount)
{
    const BillofQtyTableInfo& info = BillofQtyTableOf(table);
    std::vector<LoaderField> fields;
    try {
        // TableFields can throw; the error box is shown and this table, and so the document,
        // fails.
        fields = LoaderFieldsOf(TableFields(TableName(table)));
    } catch (const CDaoException& e) {
        DaoErrorBox(e);
        return false;
    }
    // Only Projects takes the application's dependency selection; every other table loads without
    // one.
    const DependencyFlags* selection =
        table == Projects && HasApp() ? App().DependencySelection(DependencySelectionIndex::Projects) : nullptr;
    LoadedColumns loaded = LoadBillofQtyColumns(table, fields, keyCount, selection);
    if (loaded.failure) {
        ShowUserMessageNoOwner(*loaded.failure);
        return false;
    }
    // A negative markupFlag means the table has no flag slot. A set flag is published at once, so
    // the main window sees it while later tables are still loading.
    if (info.markupFlag >= 0 && loaded.markup) {
        OwnMarkupFlags[size_t(info.markupFlag)] = 1;
        PublishMarkupFlags();
    }
    if (table == Projects) ProjectsDependencyColumns = loaded.choices;
    if (table == Projects && loaded.markup) {
        ProjectsHasMarkup = 1;
        // Takes the first field whose upper-cased name holds "MARKUP" and which is neither long
        // binary nor a hyperlink. For example, "UnitMarkup" qualifies.
        for (const auto& f : fields)
            if (UpperAscii(f.name).find("MARKUP") != std::string::npos && f.type != FieldType::LongBinary &&
                !(f.attributes & FieldAttribute::Hyperlink) && UpperAscii(f.name) != "TABLEID") {
                ProjectsMarkupColumn = f.name;
                break;
            }
    }
    Selects[size_t(table)] = loaded.selectList;
    // Blocks are cleared first, so reloading a shorter list leaves no stale names, and at most 16
    // names are kept.
    if (info.block >= 0) {
        auto& all = AllColumnNames[size_t(info.block)];
        auto& names = ShownColumnNames[size_t(info.block)];
        all.fill({});
        names.fill({});
        for (std::size_t j = 0; j < loaded.allNames.size() && j < 16; ++j)
            all[j] = loaded.allNames[j];
        for (std::size_t p = 0; p < loaded.shownNames.size() && p < 16; ++p)
            names[p] = loaded.shownNames[p];
    }
    // Widths start at 0 so unused positions read 0. Each shown position then takes the stored
    // width of the table column it shows: position 2 showing ordinal 5 takes stored[5].
    auto& widths = GridWidths[size_t(table)];
    widths.fill(0);
    // Sundries is no grid of this form: its widths stay 0.
    if (table != Sundries && HasApp()) {
        const auto& stored = App().GridColumnWidths[TableSlotOf(info.role)];
        for (std::size_t p = 0; p < loaded.shownOrdinals.size() && p < 16; ++p)
            widths[p] = stored[size_t(loaded.shownOrdinals[p])];
    }
    // Only the three bill lists and Sundries keep key columns; the others keep what they had.
    switch (table) {
    case MaterialBill:
        MaterialBillKeyColumns = loaded.keyColumns;
        break;
    case PlantBill:
        PlantBillKeyColumns = loaded.keyColumns;
        break;
    case LabourBill:
        LabourBillKeyColumns = loaded.keyColumns;
        break;
    case Sundries:
        SundriesKeyColumns = loaded.keyColumns;
        break;
    default:
        break;
    }
    // Moved last because the steps above still read loaded.
    shown[size_t(table)] = std::move(loaded);
    return true;
}

bool CBillofQtyDoc::LoadMaterialBillColumns(int keyCount)
{
    return LoadTableColumns(MaterialBill, keyCount);
}
bool CBillofQtyDoc::LoadPlantBillColumns(int keyCount)
{
    return LoadTableColumns(PlantBill, keyCount);
}
bool CBillofQtyDoc::LoadLabourBillColumns(int keyCount)
{
    return LoadTableColumns(LabourBill, keyCount);
}
bool CBillofQtyDoc::LoadSundriesColumns(int keyCount)
{
    return LoadTableColumns(Sundries, keyCount);
}
bool CBillofQtyDoc::LoadComponentsColumns(int keyCount)
{
    return LoadTableColumns(Components, keyCount);
}
bool CBillofQtyDoc::LoadMaterialsColumns()
{
    return LoadTableColumns(Materials, 0);
}
bool CBillofQtyDoc::LoadPlantColumns()
{
    return LoadTableColumns(PlantList, 0);
}
bool CBillofQtyDoc::LoadSkillColumns()
{
    return LoadTableColumns(LabourSkill, 0);
}
bool CBillofQtyDoc::LoadProjectsColumns()
{
    return LoadTableColumns(Projects, 0);
}

// The maps pair the columns each select list shows, which the loaders have
// read already: a recordset on the list would give the same names and types.

bool CBillofQtyDoc::BuildMaterialBillLinkMap()
{
    // An empty select list makes this fail and with it OnNewDocument. Slot 0 gets the Materials
    // links and slot 1 the Components links.
    if (MaterialBillSelect.empty() || MaterialsSelect.empty() || ComponentsSelect.empty()) return false;
    const auto links = BuildMaterialBillLinks(LinkColumnsOf(shown[MaterialBill]), LinkColumnsOf(shown[Materials]),
                                              LinkColumnsOf(shown[Components]), TableName(Materials));
    StoreLinks(MaterialBillLinks, 0, links.materials);
    StoreLinks(MaterialBillLinks, 1, links.components);
    return true;
}

bool CBillofQtyDoc::BuildLabourBillLinkMap()
{
    if (LabourBillSelect.empty() || SkillSelect.empty()) return false;
    StoreLinks(LabourBillLinks, 0,
               BuildPickListLinks(LinkColumnsOf(shown[LabourBill]), LinkColumnsOf(shown[LabourSkill]),
                                  TableName(LabourSkill)));
    return true;
}

bool CBillofQtyDoc::BuildPlantBillLinkMap()
{
    if (PlantBillSelect.empty() || PlantSelect.empty()) return false;
    StoreLinks(PlantBillLinks, 0,
               BuildPickListLinks(LinkColumnsOf(shown[PlantBill]), LinkColumnsOf(shown[PlantList]),
                                  TableName(PlantList)));
    return true;
}

bool CBillofQtyDoc::BuildProjectLinkMap()
{
    // Each of the five select lists must be non-empty, or the map is not built.
    for (int t : {Projects, MaterialBill, PlantBill, LabourBill, Sundries})
        if (Selects[size_t(t)].empty()) return false;
    const auto links = BuildProjectLinks(LinkColumnsOf(shown[Projects]),
                                         {LinkColumnsOf(shown[MaterialBill]), LinkColumnsOf(shown[PlantBill]),
                                          LinkColumnsOf(shown[LabourBill]), LinkColumnsOf(shown[Sundries])},
                                         TableName(Projects));
    // Transposes the per-Projects-column rows into one column per target, in the order the rows
    // were built: MaterialBill, PlantBill, LabourBill, Sundries. For example, links[2][1] becomes
    // entry 2 of slot 1.
    for (int t = 0; t < 4; ++t) {
        std::vector<int> column;
        for (const auto& row : links)
            column.push_back(row[size_t(t)]);
        StoreLinks(ProjectsLinks, t, column);
    }
    return true;
}

std::string CBillofQtyDoc::BuildTableSql(int kind, const std::string& criteria, bool deleteForm) const
{
    const int table = BillofQtyTableOfKind(kind);
    const std::string& select = Selects[size_t(table)];
    const std::string name = TableName(table);
    // An unloaded or nameless table yields empty SQL. Otherwise the call is qualified with :: so
    // it reaches the free function of the same name, not this member.
    if (select.empty() || name.empty()) return {};
    return ::BuildTableSql(select, name, criteria, deleteForm);
}
