#pragma once
// The Labour Skill form's document: the labour skill list, linked with the
// labour bill-list rows that carry its skills into the projects' bills.

#include "forms/masterdata/PriceListDoc.h"

class CSkillDoc : public CPriceListDoc
{
    Q_OBJECT
public:
    CSkillDoc();
};
