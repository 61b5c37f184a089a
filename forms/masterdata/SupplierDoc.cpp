/*
 * Builds the supplier form's document over the Supplier table, linked with Materials, keeping the
 * base title and link rules.
 */
#include "forms/masterdata/SupplierDoc.h"

#include "app/core/Roles.h"

CSupplierDoc::CSupplierDoc()
    : CRecordFormDoc(RecordFormTables{TableRole::Supplier,
                                      TableKind::Supplier,
                                      "Supplier",
                                      {{TableRole::Materials, TableKind::Materials}}})
{
}
