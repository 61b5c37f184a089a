#pragma once
// The Plant and Equipment form's document: the plant list, linked with the
// plant bill-list rows that carry its items into the projects' bills.

#include "forms/masterdata/PriceListDoc.h"

class CPlantDoc : public CPriceListDoc
{
    Q_OBJECT
public:
    CPlantDoc();
};

// The form's title whatever the plant table is called.
inline constexpr const char* PlantFormTitle = "Plant & Equipment List Form";
