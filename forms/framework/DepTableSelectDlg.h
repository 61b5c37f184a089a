#pragma once
// "Select Dependency Table To Update": for a form with two parent tables,
// which one's display columns are to be set up. A click chooses and closes.

#include "forms/framework/DepTableDlg.h"

class CDepTableSelectDlg : public CDepTableDlg
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 134,
        FirstBoxId = 1077,
    };

    // names: the caller's 16 table names, offered from index first on;
    // tableEntryNames: the application's table entry names by TableSlot. On
    // IDOK the result entry of the chosen table's slot is 1.
    CDepTableSelectDlg(QWidget* parent, const std::array<std::string, DependencyColumnCount>& names,
                       DependencyStates& result, int first,
                       const std::array<std::string, DependencyColumnCount>& tableEntryNames);

    bool OnInitDialog() override;
    void OnOK() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void OnBoxClicked(int k) override;

private:
    int firstOffered;
    std::array<std::string, DependencyColumnCount> offered{};
    std::array<std::string, DependencyColumnCount> tableEntryNames;
    DependencyTableChoice choice;
};
