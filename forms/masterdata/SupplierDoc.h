#pragma once
// The Supplier form's document: the Supplier table, linked with the Materials
// rows that name their supplier.

#include "forms/framework/RecordFormDoc.h"

class CSupplierDoc : public CRecordFormDoc
{
    Q_OBJECT
public:
    CSupplierDoc();
};
