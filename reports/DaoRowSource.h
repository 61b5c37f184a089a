#pragma once
// A print recordset as the report engine walks it. The recordset stays the
// form's; database errors come out as ReportSourceError with their description.

#include "app/core/ReportRowSource.h"
#include "platform/dao/OleVariant.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CDaoRecordset;

class DaoRowSource : public ReportRowSource
{
public:
    explicit DaoRowSource(CDaoRecordset& recordset);

    bool IsOpen() const override;
    bool IsEmpty() const override;
    bool IsBOF() const override;
    bool IsEOF() const override;
    void MoveFirst() override;
    void MoveNext() override;
    void MovePrev() override;
    long RowCount() const override;
    int FieldCount() const override;
    const ReportFieldInfo& FieldInfo(int column) const override;
    ReportValue Value(int column) const override;
    bool FindFirst(const LinkCriterion& criterion) override;
    void KeyLookupText(const LinkKeyPart& part, std::string& text) const override;
    std::vector<std::string> KeyRowTexts(const LinkKeyPart& row) const override;
    bool KeyRowTexts(int column, const ReportValue& value, std::vector<std::string>& texts) const override;
    void ReadColumnValues(int column, int width,
                          const std::function<bool(long place, const ReportValue* values)>& row) override;
    bool FindPlaces(const LinkCriterion& criterion, std::vector<long>& places) override;
    bool FindPlacesOfEach(const std::vector<LinkCriterion>& criteria,
                          std::vector<std::vector<long>>& places) override;
    void MoveTo(long position) override;
    void SeekTo(long position) override;
    long Place() const override;
    std::uint64_t PlacesVersion() const override;

    CDaoRecordset& Recordset() { return Rows; }

private:
    void LoadFields() const;
    // The list's keys' places, read once, and again once rows have left it.
    void ReadPlaces();
    void ForgetPlacesIfRowsLeft();
    // The key's place in the list, -1 when it is not one of the list's.
    long PlaceOf(std::int64_t key) const;
    // The places of those of these keys that are in the list, ascending.
    void PlacesOf(const std::vector<std::int64_t>& keys, std::vector<long>& places) const;
    // Before a move from a row read ahead: the recordset onto it first.
    void LeaveAhead(bool settle);

    CDaoRecordset& Rows;
    // The list's keys in its order, read at the first FindPlaces, and each
    // one's place when they are not in ascending order.
    std::vector<std::int64_t> ListKeys;
    bool KeysAscending = false;
    std::unordered_map<std::int64_t, long> Places;
    bool PlacesRead = false;
    // The first row of each key FindPlacesOfEach found, read with the
    // look-ups, by place ascending (a print's keys come in the order of its
    // rows, which is mostly theirs), and the place of the one SeekTo stands
    // on without moving the recordset there (-1: none).
    std::vector<std::pair<long, std::vector<COleVariant>>> Ahead;
    const std::vector<COleVariant>* AheadRowAt(long place) const;
    // Rows read ahead that join Ahead.
    void KeepAhead(std::vector<std::pair<long, std::vector<COleVariant>>>& rows);
    long AheadAt = -1;
    // That row's fields, found again whenever rows join.
    const std::vector<COleVariant>* AheadRow = nullptr;
    // The list's count when its places were last numbered, and how many
    // times they have been numbered since the set was made.
    mutable long CountNumbered = -1;
    mutable std::uint64_t Numbered = 0;
    mutable std::vector<ReportFieldInfo> Fields;
    mutable bool FieldsLoaded = false;
};
