/*
 * Copies form window sizes between the table entries and a FormSizes array, maps a form kind to
 * its size slot, and does the work of the Form Sizes dialog. FormSizesEdit keeps one text per box,
 * 27 for the nine FormSizeRows, at row * 3 + field. Load fills the texts from the sizes, and
 * Change runs each edited text through IsFormSizeText. Ok parses the texts that pass back into the
 * slots the rows name, and Cancel restores the copy taken at construction.
 */
#include "forms/framework/core/FormSizes.h"

#include "app/core/Roles.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

FormSizes FormSizesOf(const TableEntries& tables)
{
    FormSizes sizes{};
    for (int slot = 0; slot < TableSlotCount; ++slot)
        sizes[slot] = {tables[slot].FormWidth, tables[slot].FormHeight, tables[slot].FormRowOffset};
    return sizes;
}

void SetFormSizes(TableEntries& tables, const FormSizes& sizes)
{
    for (int slot = 0; slot < TableSlotCount; ++slot) {
        tables[slot].FormWidth = sizes[slot].Width;
        tables[slot].FormHeight = sizes[slot].Height;
        tables[slot].FormRowOffset = sizes[slot].RowOffset;
    }
}

std::array<std::string, TableSlotCount> TableNamesOf(const TableEntries& tables)
{
    std::array<std::string, TableSlotCount> names;
    for (int slot = 0; slot < TableSlotCount; ++slot)
        names[slot] = tables[slot].Name;
    return names;
}

int FormSizeSlot(int formKind)
{
    // Sundries maps to slot 10, not 7. Any kind not listed gets -1, which must not be used to
    // index a FormSizes.
    switch (formKind) {
    case FormKind::Supplier:
        return 0;
    case FormKind::Client:
        return 1;
    case FormKind::Materials:
        return 2;
    case FormKind::Parts:
        return 3;
    case FormKind::LabourSkill:
        return 4;
    case FormKind::Plant:
        return 5;
    case FormKind::Projects:
        return 6;
    case FormKind::Sundries:
        return 10;
    case FormKind::BillOfQty:
        return BillOfQtyFormSlot;
    default:
        return -1;
    }
}

// Each row gives a slot, the ids of its width, height and row-offset boxes, and its Y. Row r's
// texts sit at r * 3 to r * 3 + 2, so the order of these rows is the order of the texts.
const std::array<FormSizeRow, 9> FormSizeRows = {{
    {0, 1044, 1043, 1159, 39},
    {1, 1046, 1045, 1160, 56},
    {2, 1047, 1048, 1161, 73},
    {3, 1049, 1050, 1162, 90},
    {4, 1051, 1052, 1163, 107},
    {5, 1053, 1054, 1164, 124},
    {6, 1055, 1056, 1165, 141},
    {10, 1156, 1157, 1166, 158},
    {BillOfQtyFormSlot, 1057, 1058, 1167, 176},
}};

bool IsFormSizeText(const std::string& text, bool allowMinus)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') continue;
        // Only index 0 may be '-', so "-5" passes for a row offset but "5-" does not. An empty
        // text passes because the loop never runs.
        if (c == '-' && i == 0 && allowMinus) continue;
        return false;
    }
    return true;
}

int FormSizeTextValue(const std::string& text)
{
    errno = 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    // A long run of digits passes the check; keep it in range rather than wrap.
    if (value > INT_MAX || (errno == ERANGE && value > 0)) return INT_MAX;
    // Negative overflow mirrors the positive case: eleven nines after a '-' give INT_MIN, whether
    // the long held the value or strtol clamped it with ERANGE.
    if (value < INT_MIN || (errno == ERANGE && value < 0)) return INT_MIN;
    return static_cast<int>(value);
}

static std::string Trimmed(const std::string& text)
{
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::vector<FormSizeLabel> FormSizeLabels(const std::array<std::string, TableSlotCount>& names,
                                          const FormSizes& sizes)
{
    constexpr int firstY = 69;
    constexpr int pitch = 28;
    int named = 0;
    for (const auto& name : names)
        if (!name.empty()) ++named;
    std::vector<FormSizeLabel> labels;
    // Y grows by 28 per label emitted, not per slot, so a skipped slot leaves no gap. Example:
    // names at slots 0, 2 and 5 give named = 3, so only slots 0 to 2 are examined. Slot 1 has no
    // name, so the labels are slot 0 at 69 and slot 2 at 97, provided both have sizes.
    for (int slot = 0; slot < named; ++slot) {
        if (names[slot].empty() || sizes[slot].Width == 0 || sizes[slot].Height == 0) continue;
        labels.push_back({names[slot] + " Form :", firstY + pitch * static_cast<int>(labels.size())});
    }
    return labels;
}

FormSizesEdit::FormSizesEdit(const FormSizes& current) : saved(current) {}

void FormSizesEdit::Load(const FormSizes& current)
{
    for (std::size_t row = 0; row < FormSizeRows.size(); ++row) {
        const FormSize& size = current[FormSizeRows[row].Slot];
        texts[row * 3 + WidthField] = std::to_string(size.Width);
        texts[row * 3 + HeightField] = std::to_string(size.Height);
        texts[row * 3 + RowOffsetField] = std::to_string(size.RowOffset);
    }
}

bool FormSizesEdit::Change(int index, const std::string& newText)
{
    // The check runs on the trimmed text but the untrimmed text is kept. Surrounding spaces
    // therefore stay until Ok trims every text.
    if (!IsFormSizeText(Trimmed(newText), AllowsMinus(index))) return false;
    texts[index] = newText;
    return true;
}

void FormSizesEdit::Ok(FormSizes& target)
{
    for (auto& text : texts)
        text = Trimmed(text);
    for (std::size_t row = 0; row < FormSizeRows.size(); ++row) {
        // Only the nine slots named by FormSizeRows are written. The other slots of target keep
        // their values.
        FormSize& size = target[FormSizeRows[row].Slot];
        auto store = [&](int field, int& value) {
            const std::string& text = texts[row * 3 + field];
            // A text that fails the check leaves that value as it was in target. An empty text
            // passes and stores 0.
            if (IsFormSizeText(text, AllowsMinus(field))) value = FormSizeTextValue(text);
        };
        store(HeightField, size.Height);
        store(WidthField, size.Width);
        store(RowOffsetField, size.RowOffset);
    }
}

void FormSizesEdit::Cancel(FormSizes& target) const
{
    target = saved;
}
