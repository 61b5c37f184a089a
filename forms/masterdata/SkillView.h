#pragma once
// The Labour Skill form's view: the labour skill list, whose skills the
// labour bill lists of the projects carry.

#include "forms/masterdata/PriceListView.h"

class CSkillView : public CPriceListView
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 130,
        HelpContext = 98425,
    };

    CSkillView();
};
