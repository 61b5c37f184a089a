#pragma once
// The rules of the form windows' sizes: which size entry a form opens with,
// and the Form Sizes dialog's texts, checks, labels, OK and Cancel, so that
// the dialog only moves texts between these and its edit boxes.

#include "app/core/Settings.h"
#include "app/core/TableEntry.h"

#include <array>
#include <string>
#include <vector>

// The sizes of the application's table entries, and back.
FormSizes FormSizesOf(const TableEntries& tables);
void SetFormSizes(TableEntries& tables, const FormSizes& sizes);
std::array<std::string, TableSlotCount> TableNamesOf(const TableEntries& tables);

// The TableSlot whose size a form window of this FormKind takes; -1 for any
// other kind (the window keeps the size it is offered).
int FormSizeSlot(int formKind);

// One row of the Form Sizes dialog: the slot it edits and its three boxes.
struct FormSizeRow
{
    int Slot;
    int WidthId;
    int HeightId;
    int RowOffsetId;
    int Y; // dialog units
};
extern const std::array<FormSizeRow, 9> FormSizeRows;

inline constexpr int FormSizeTextCount = 27;
// Text index of a row's box: row * 3 + one of these.
enum FormSizeField
{
    WidthField = 0,
    HeightField = 1,
    RowOffsetField = 2,
};

// Empty passes; otherwise digits only, and a leading '-' when allowed.
bool IsFormSizeText(const std::string& text, bool allowMinus);
// The leading integer of a text that passed the check; "" and "-" give 0.
int FormSizeTextValue(const std::string& text);

struct FormSizeLabel
{
    std::string Text;
    int Y; // pixels below the client top
};
// The painted form names: only records with a name and both sizes set, among
// the first as many records as have a name; each label one pitch lower.
std::vector<FormSizeLabel> FormSizeLabels(const std::array<std::string, TableSlotCount>& names,
                                          const FormSizes& sizes);

class FormSizesEdit
{
public:
    // Keeps the values for Cancel.
    explicit FormSizesEdit(const FormSizes& current);

    // The texts of the current values.
    void Load(const FormSizes& current);
    const std::string& Text(int index) const { return texts[index]; }

    // A box's new text: kept when it passes the check, refused (false, the
    // previous text stays) otherwise.
    bool Change(int index, const std::string& newText);

    // Stores every text that passes the check; texts are trimmed first.
    void Ok(FormSizes& target);
    void Cancel(FormSizes& target) const;

    static bool AllowsMinus(int index) { return index % 3 == RowOffsetField; }

private:
    FormSizes saved;
    std::array<std::string, FormSizeTextCount> texts;
};
