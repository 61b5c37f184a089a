#pragma once
// The Supplier form's view, the first window the user works in. Its rows are
// named by Materials rows, so a supplier a material names keeps its name and
// its row; a saved supplier refreshes the open Materials form's pick list.

#include "forms/framework/RecordFormView.h"

class CSupplierView : public CRecordFormView
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 122,
        HelpContext = 98419,
    };

    CSupplierView();

protected:
    int DefaultColumnWidth(const std::string& upperName) const override;
    void SendChangeNotices() override;
};

// The layout every record form starts from: the Supplier form's.
RecordViewLayout SupplierViewLayout();
