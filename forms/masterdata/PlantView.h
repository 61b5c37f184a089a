#pragma once
// The Plant and Equipment form's view: the plant list, whose items the
// plant bill lists of the projects carry.

#include "forms/masterdata/PriceListView.h"

class CPlantView : public CPriceListView
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 129,
        HelpContext = 98424,
    };

    CPlantView();
};
