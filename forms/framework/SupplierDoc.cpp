/*
 * A record-form document for the Supplier table, with a Materials table as its one related table.
 */
#include "forms/framework/SupplierDoc.h"

#include "shell/core/Roles.h"

CSupplierDoc::CSupplierDoc()
    : CRecordFormDoc(RecordFormTables{TableRole::Supplier,
                                      TableKind::Supplier,
                                      "Supplier",
                                      {{TableRole::Materials, TableKind::Materials}}})
{
}
