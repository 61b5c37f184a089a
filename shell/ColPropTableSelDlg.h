#pragma once
// "Config Column Properties Table Select": the table whose columns the
// column-properties editor is to change. Up to 16 names, one check box
// each; exactly one box is ticked.

#include "platform/ui/Dialog.h"

#include <array>
#include <string>

class QCheckBox;

inline constexpr int TableSelectCount = 16;
inline constexpr int TableSelectFirstBoxId = 1077;

class CColPropTableSelDlg : public CDialog
{
    Q_OBJECT
public:
    // names: the tables offered, the named ones first; result: entry k-1 is
    // 1 when box k is ticked.
    CColPropTableSelDlg(QWidget* parent, const std::array<std::string, TableSelectCount>& names,
                        std::array<int, TableSelectCount>& result);

    bool OnInitDialog() override;
    void OnBoxClicked(int box); // box 1..16

    QCheckBox* Box(int box) const { return boxes[size_t(box - 1)]; }
    int OfferedCount() const { return offered; }
    // The chosen table: the name of the set result entry; empty when none.
    std::string Chosen() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void TransferToBoxes();

    int createdWidth = 0;
    int createdHeight = 0;
    int offered = 0;
    static constexpr int RowPitch = 19;
    std::array<int, TableSelectCount>& result;
    std::array<std::string, TableSelectCount> names;
    std::array<QCheckBox*, TableSelectCount> boxes{};
    std::array<int, TableSelectCount> states{};
};
