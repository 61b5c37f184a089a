#pragma once
// What the Search Options dialog does to a ColumnCriteria block: it edits the
// criteria only, shows them in display form while it is open and leaves the
// offered ones trimmed and in stored form when it closes.

#include "forms/framework/core/ColumnCriteria.h"
#include "forms/framework/core/UserMessage.h"

#include <optional>
#include <string>

class SearchOptionsState
{
public:
    static constexpr int RowPitch = 42;

    // Converts the named slots' criteria to display form.
    SearchOptionsState(ColumnCriteria& block, bool hideLastColumn, std::string dateOrder);

    int Count() const { return count; }
    int CurrentField() const { return currentField; }
    const std::string& Text(int slot) const { return texts[slot]; }
    const std::string& DateOrder() const { return dateOrder; }

    struct EditOutcome
    {
        bool accepted = true;
        std::optional<UserMessage> message; // why the field last typed into holds up typing
        int focusSlot = -1;                 // where the focus goes back to when refused
    };
    // A keystroke left field slot holding text. While the field last typed
    // into holds an invalid criterion, the new text loses its last character.
    EditOutcome TextChanged(int slot, const std::string& text);

    std::optional<UserMessage> Validate(int slot) const;

    struct Failure
    {
        int slot;
        UserMessage message;
    };
    // The first offered slot whose criterion fails.
    std::optional<Failure> ValidateOffered() const;
    // Trims the offered criteria and converts them to stored form.
    void StoreOffered();
    void ResetAll();

    int RemovedHeight() const;
    static std::string WindowTitle(const std::string& title);

private:
    ColumnCriteria& block;
    std::string dateOrder;
    int count;
    int currentField = -1;
    std::array<std::string, ColumnCriteria::Slots> texts{};
};
