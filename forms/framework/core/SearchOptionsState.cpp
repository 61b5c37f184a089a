/*
 * Edits the criteria of a ColumnCriteria block held by reference. The constructor turns every
 * named slot's criterion into display form, and each keystroke goes to both the block and the
 * dialog's texts. StoreOffered turns the offered slots back into trimmed stored form. A field
 * cannot be left by typing elsewhere while its criterion fails.
 */
#include "forms/framework/core/SearchOptionsState.h"

#include "forms/framework/core/CellValidation.h"
#include "forms/framework/core/SearchCriteria.h"
#include "forms/framework/core/SortOptionsState.h"

#include <algorithm>

SearchOptionsState::SearchOptionsState(ColumnCriteria& block, bool hideLastColumn, std::string dateOrder)
    : block(block), dateOrder(std::move(dateOrder)),
      count(std::max(0, block.UsedSlots() - (hideLastColumn ? 1 : 0)))
{
    for (int i = 0; i < ColumnCriteria::Slots; ++i) {
        if (!block.columnNames[i].empty() && !block.criteria[i].empty())
            block.criteria[i] = ConvertCriterion(block.criteria[i], block.columnNames[i], block.types[i],
                                                 true, this->dateOrder);
        texts[i] = block.criteria[i];
    }
}

SearchOptionsState::EditOutcome SearchOptionsState::TextChanged(int slot, const std::string& text)
{
    EditOutcome outcome;
    if (slot < 0 || slot >= ColumnCriteria::Slots) return outcome;
    texts[slot] = text;
    block.criteria[slot] = text;
    // The first keystroke anywhere, or more keystrokes in the same field, is taken without a
    // check; only moving to another field validates the one being left.
    if (currentField == -1 || currentField == slot) {
        currentField = slot;
        return outcome;
    }
    if (auto failure = Validate(currentField)) {
        // Example: slot 2 holds an invalid range and the user's typing leaves "ab" in slot 4; slot
        // 4 keeps "a", focus goes back to slot 2, and slot 2 stays current.
        if (!texts[slot].empty()) texts[slot].pop_back();
        block.criteria[slot] = texts[slot];
        outcome.accepted = false;
        outcome.message = std::move(failure);
        outcome.focusSlot = currentField;
        return outcome;
    }
    currentField = slot;
    return outcome;
}

std::optional<UserMessage> SearchOptionsState::Validate(int slot) const
{
    if (slot < 0 || slot >= ColumnCriteria::Slots) return std::nullopt;
    return ValidateCriterion(block.criteria[slot], block.columnNames[slot], block.sizes[slot],
                             block.types[slot], dateOrder);
}

std::optional<SearchOptionsState::Failure> SearchOptionsState::ValidateOffered() const
{
    // Slots are checked in order, so the reported slot is the lowest one that fails.
    for (int i = 0; i < count; ++i) {
        if (auto message = Validate(i)) return Failure{i, *message};
    }
    return std::nullopt;
}

void SearchOptionsState::StoreOffered()
{
    for (int i = 0; i < count; ++i) {
        const std::string trimmed = TrimSpaces(block.criteria[i]);
        block.criteria[i] = ConvertCriterion(trimmed, block.columnNames[i], block.types[i], false, dateOrder);
    }
}

void SearchOptionsState::ResetAll()
{
    for (int i = 0; i < ColumnCriteria::Slots; ++i) {
        block.criteria[i].clear();
        texts[i].clear();
    }
}

int SearchOptionsState::RemovedHeight() const
{
    return RemovedDialogHeight(count, RowPitch);
}

std::string SearchOptionsState::WindowTitle(const std::string& title)
{
    return title.empty() ? std::string("Search Options") : title;
}
