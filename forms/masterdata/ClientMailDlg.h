#pragma once
// "Select Client e-mail Address": the recipient of a mailed report and the
// two lines of its note, typed or taken from a row of the Client table
// ("Select Address" shows the table below the edits; a click on a row fills
// them from that row's name, e-mail and contact columns).

#include "forms/framework/core/GridColumnSettings.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <memory>
#include <string>

class CDaoDatabase;
class CDaoRecordset;
class CTableGrid;
class QLineEdit;
class QPushButton;

class CClientMailDlg : public CDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 140,
        NameEditId = 1132,
        AddressEditId = 1133,
        SelectAddressId = 1134,
        ContactEditId = 1135,
        GridId = 32854,
    };

    // The texts offered at first (the last choice); clientTable: the name
    // of the database's Client table (empty: none, the edits still serve).
    CClientMailDlg(QWidget* parent, CDaoDatabase* database, const std::string& clientTable,
                   const std::string& address, const std::string& name, const std::string& contact);
    ~CClientMailDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnSelectAddress();
    // The current row of the table into the three texts.
    void FillFromCurrentRow();

    std::string AddressText;
    std::string NameText;
    std::string ContactText;
    // The columns found for each text (-1 none) and their field names.
    int NameColumn = -1;
    int MailColumn = -1;
    int ContactColumn = -1;
    std::string NameFieldName;
    std::string MailFieldName;
    std::string ContactFieldName;

    CTableGrid* Grid() const { return grid.get(); }
    QLineEdit* NameEdit = nullptr;
    QLineEdit* AddressEdit = nullptr;
    QLineEdit* ContactEdit = nullptr;
    QPushButton* SelectButton = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void OpenClientRecordset(const std::string& clientTable);
    void TextsToEdits();
    void MakeRoomForLabels();
    void EditChanged(QLineEdit* edit, std::string& text);

    CDaoDatabase* database;
    std::unique_ptr<CDaoRecordset> recordset;
    std::unique_ptr<CTableGrid> grid;
    GridColumnSettings ColumnSettings;
    // Where each text's column stands in the rows the grid shows.
    std::array<int, 3> selectIndex{-1, -1, -1};
    int createdWidth = 0;
    int createdHeight = 0;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    bool transferring = false;
};
