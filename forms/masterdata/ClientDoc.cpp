/*
 * Builds the Client document on the Client table, linked to Projects.
 */
#include "forms/masterdata/ClientDoc.h"

#include "app/core/Roles.h"

CClientDoc::CClientDoc()
    : CRecordFormDoc(RecordFormTables{
          TableRole::Client, TableKind::Client, "Client", {{TableRole::Projects, TableKind::Projects}}})
{
}
