#include "reports/DaoRowSource.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/TextCollation.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include <QDate>
#include <QLocale>

namespace {

ReportFieldType TypeOf(short daoType)
{
    switch (daoType) {
    case dbBoolean:
        return ReportFieldType::Boolean;
    case dbByte:
        return ReportFieldType::Byte;
    case dbInteger:
        return ReportFieldType::Integer;
    case dbLong:
        return ReportFieldType::Long;
    case dbCurrency:
        return ReportFieldType::Currency;
    case dbSingle:
        return ReportFieldType::Single;
    case dbDouble:
        return ReportFieldType::Double;
    case dbDate:
        return ReportFieldType::Date;
    case dbText:
        return ReportFieldType::Text;
    case dbLongBinary:
    case dbBinary:
        return ReportFieldType::LongBinary;
    case dbMemo:
        return ReportFieldType::Memo;
    default:
        return ReportFieldType::Other;
    }
}

template <class F> auto Guarded(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const CDaoException& e) {
        throw ReportSourceError(e.Description());
    }
}

// A Date value in the user's short-date form.
std::string ShortDateText(double oleDate)
{
    const QDate base(1899, 12, 30);
    const QDate day = base.addDays(static_cast<qint64>(oleDate));
    return QLocale::system().toString(day, QLocale::ShortFormat).toStdString();
}

} // namespace

DaoRowSource::DaoRowSource(CDaoRecordset& recordset) : Rows(recordset) {}

bool DaoRowSource::IsOpen() const
{
    return Rows.IsOpen();
}

bool DaoRowSource::IsEmpty() const
{
    if (AheadAt >= 0) return false;
    return Guarded([&] { return Rows.IsBOF() && Rows.IsEOF(); });
}

bool DaoRowSource::IsBOF() const
{
    if (AheadAt >= 0) return false;
    return Guarded([&] { return Rows.IsBOF(); });
}

bool DaoRowSource::IsEOF() const
{
    if (AheadAt >= 0) return false;
    return Guarded([&] { return Rows.IsEOF(); });
}

void DaoRowSource::LeaveAhead(bool settle)
{
    const long at = AheadAt;
    AheadAt = -1;
    if (settle && at >= 0) Guarded([&] { Rows.SetAbsolutePosition(at); });
}

void DaoRowSource::MoveFirst()
{
    LeaveAhead(false);
    Guarded([&] { Rows.MoveFirst(); });
}

void DaoRowSource::MoveNext()
{
    LeaveAhead(true);
    Guarded([&] { Rows.MoveNext(); });
}

void DaoRowSource::MovePrev()
{
    LeaveAhead(true);
    Guarded([&] { Rows.MovePrev(); });
}

void DaoRowSource::LoadFields() const
{
    if (FieldsLoaded) return;
    Guarded([&] {
        const int count = Rows.GetFieldCount();
        Fields.clear();
        for (int i = 0; i < count; ++i) {
            CDaoFieldInfo info;
            Rows.GetFieldInfo(i, info, AFX_DAO_ALL_INFO);
            ReportFieldInfo f;
            f.Name = info.m_strSourceField.empty() ? info.m_strName : info.m_strSourceField;
            f.SourceTable = info.m_strSourceTable.empty() ? Rows.GetName() : info.m_strSourceTable;
            f.Type = TypeOf(info.m_nType);
            f.Size = info.m_lSize;
            f.AutoIncrement = (info.m_lAttributes & dbAutoIncrField) != 0;
            f.FixedSize = (info.m_lAttributes & dbFixedField) != 0;
            f.Hyperlink = (info.m_lAttributes & dbHyperlinkField) != 0;
            f.ValidationRule = info.m_strValidationRule;
            Fields.push_back(std::move(f));
        }
    });
    FieldsLoaded = true;
}

long DaoRowSource::RowCount() const
{
    return Guarded([&] { return Rows.IsOpen() ? Rows.GetRecordCount() : 0L; });
}

int DaoRowSource::FieldCount() const
{
    LoadFields();
    return static_cast<int>(Fields.size());
}

const ReportFieldInfo& DaoRowSource::FieldInfo(int column) const
{
    LoadFields();
    return Fields.at(static_cast<size_t>(column));
}

namespace {

// A database value as the engine reads it. A value taken as an rvalue gives
// up its text, which a print would otherwise copy for every field it reads.
template <class Variant> ReportValue ValueOf(Variant&& v, ReportFieldType fieldType)
{
    switch (v.vt) {
    case VT_NULL:
    case VT_EMPTY:
        return ReportValue::Null();
    case VT_BOOL:
        return ReportValue::OfNumber(v.boolVal ? 1 : 0, ReportFieldType::Boolean);
    case VT_UI1:
        return ReportValue::OfNumber(v.bVal, ReportFieldType::Byte);
    case VT_I2:
        return ReportValue::OfNumber(v.iVal, ReportFieldType::Integer);
    case VT_I4:
        return ReportValue::OfNumber(v.lVal, ReportFieldType::Long);
    case VT_R4:
        return ReportValue::OfNumber(v.fltVal, ReportFieldType::Single);
    case VT_R8:
        return ReportValue::OfNumber(v.dblVal, ReportFieldType::Double);
    case VT_CY:
        return ReportValue::OfNumber(static_cast<double>(v.cyVal.int64) / 10000.0, ReportFieldType::Currency);
    case VT_DATE:
        return ReportValue::OfText(ShortDateText(v.date), ReportFieldType::Date);
    case VT_BSTR:
        return ReportValue::OfText(std::forward<Variant>(v).strVal, fieldType == ReportFieldType::Memo
                                                                        ? ReportFieldType::Memo
                                                                        : ReportFieldType::Text);
    default:
        if (v.IsBinary()) return ReportValue::OfText({}, ReportFieldType::LongBinary);
        return ReportValue::Null();
    }
}

} // namespace

ReportValue DaoRowSource::Value(int column) const
{
    if (AheadAt >= 0) {
        const auto& row = *AheadRow;
        if (column < 0 || column >= static_cast<int>(row.size()))
            throw ReportSourceError("Item not found in this collection.");
        return ValueOf(row[static_cast<std::size_t>(column)], FieldInfo(column).Type);
    }
    COleVariant v = Guarded([&] { return Rows.GetFieldValue(column); });
    return ValueOf(std::move(v), FieldInfo(column).Type);
}

void DaoRowSource::ReadColumnValues(int column, int width,
                                    const std::function<bool(long place, const ReportValue* values)>& row)
{
    if (width < 1) return;
    std::vector<int> fields(static_cast<std::size_t>(width));
    std::vector<ReportFieldType> types(fields.size());
    for (std::size_t j = 0; j < fields.size(); ++j) {
        fields[j] = column + static_cast<int>(j);
        types[j] = FieldInfo(fields[j]).Type;
    }
    // The recordset onto the row read ahead, which stays the current row.
    if (AheadAt >= 0) LeaveAhead(true);
    std::vector<ReportValue> values(fields.size());
    Guarded([&] {
        Rows.ReadColumns(fields, [&](long place, const COleVariant* read) {
            if (!read) return row(place, nullptr);
            for (std::size_t j = 0; j < values.size(); ++j)
                values[j] = ValueOf(read[j], types[j]);
            return row(place, values.data());
        });
    });
    Guarded([&] { ForgetPlacesIfRowsLeft(); });
}

void DaoRowSource::ForgetPlacesIfRowsLeft()
{
    // Rows found gone have left the list: the places found before are not
    // its places any more, nor those the rows read ahead were read at.
    if (!PlacesRead || static_cast<std::size_t>(Rows.GetRecordCount()) == ListKeys.size()) return;
    LeaveAhead(false);
    PlacesRead = false;
    ListKeys.clear();
    Places.clear();
    Ahead.clear();
}

bool DaoRowSource::FindFirst(const LinkCriterion& criterion)
{
    LeaveAhead(false);
    return Guarded([&] { return Rows.FindFirst(criterion.Text()); });
}

namespace {

// A text with its letters folded as the layer's comparison folds them, each
// code point in three bytes, so that two texts fold alike exactly when their
// code points do; appended to out. True when the text is plain ASCII.
bool AppendFolded(std::string& out, const std::string& text)
{
    // Written in place: a print folds every key it looks up or checks.
    std::size_t at = out.size();
    out.resize(at + text.size() * 3, '\0');
    std::size_t i = 0;
    // Plain ASCII, the usual key, folds a letter at a time, as a look-up
    // does: read and written through plain pointers, the text's size is not
    // read again after every letter written.
    const char* const from = text.data();
    const std::size_t size = text.size();
    char* const to = out.data() + at;
    for (; i < size && static_cast<unsigned char>(from[i]) < 0x80; ++i) {
        const char c = from[i];
        to[3 * i + 2] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    at += 3 * i;
    const bool ascii = i == size;
    while (i < text.size()) {
        const char32_t c = dao::FoldCase(dao::NextCodePoint(text, i));
        out[at++] = static_cast<char>((c >> 16) & 0xFF);
        out[at++] = static_cast<char>((c >> 8) & 0xFF);
        out[at++] = static_cast<char>(c & 0xFF);
    }
    out.resize(at);
    return ascii;
}

bool IsAscii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool IsWholeNumberField(ReportFieldType type)
{
    return type == ReportFieldType::Byte || type == ReportFieldType::Integer || type == ReportFieldType::Long;
}

} // namespace

// What the layer's "=" holds equal. A text of plain ASCII is compared as the
// column's NOCASE index compares (ASCII letters alike whatever their case, a
// stored text beyond ASCII never equal to it); any other text by its folded
// letters, which a stored text of plain ASCII can share. Whole numbers by
// their literal. Other types are left to FindFirst.
void DaoRowSource::KeyLookupText(const LinkKeyPart& part, std::string& lookUp) const
{
    lookUp.clear();
    if (part.LinkedField.Type == ReportFieldType::Text) {
        // Any value but null is a literal of a text field: the text is
        // folded without it, as the print looks up a key for every group.
        if (part.Value.IsNull) return;
        std::string shown;
        if (part.Value.Type != ReportFieldType::Text) shown = ValueDisplayText(part.Value);
        const std::string& text = part.Value.Type == ReportFieldType::Text ? part.Value.Text : shown;
        lookUp.assign(1, 'A');
        if (!AppendFolded(lookUp, text)) lookUp[0] = 'F';
        return;
    }
    if (IsWholeNumberField(part.LinkedField.Type)) {
        const std::string literal = part.Literal();
        if (!literal.empty()) lookUp.assign("N").append(literal);
    }
}

namespace {

// The row's texts of a value of a field of this type; false when there
// are none. literal: the value's literal for the field.
template <class Literal>
bool RowTexts(ReportFieldType fieldType, const ReportValue& value, std::vector<std::string>& texts,
              const Literal& literal)
{
    if (value.IsNull) {
        texts.clear();
        return false;
    }
    if (fieldType == ReportFieldType::Text && value.Type == ReportFieldType::Text) {
        // An ASCII text meets both an ASCII look-up and its folded twin.
        // The strings are filled in place, their memory kept.
        const bool ascii = IsAscii(value.Text);
        texts.resize(ascii ? 2 : 1);
        std::string& folded = texts.back();
        folded.assign(1, 'F');
        AppendFolded(folded, value.Text);
        if (ascii) {
            texts.front() = folded;
            texts.front()[0] = 'A';
        }
        return true;
    }
    if (IsWholeNumberField(fieldType) && IsWholeNumberField(value.Type)) {
        const std::string text = literal();
        if (!text.empty()) {
            texts.resize(1);
            texts[0].assign(1, 'N');
            texts[0] += text;
            return true;
        }
    }
    texts.clear();
    return false;
}

} // namespace

std::vector<std::string> DaoRowSource::KeyRowTexts(const LinkKeyPart& row) const
{
    std::vector<std::string> texts;
    RowTexts(row.LinkedField.Type, row.Value, texts, [&] { return row.Literal(); });
    return texts;
}

bool DaoRowSource::KeyRowTexts(int column, const ReportValue& value, std::vector<std::string>& texts) const
{
    const ReportFieldInfo& field = FieldInfo(column);
    return RowTexts(field.Type, value, texts, [&] { return LinkKeyPart{column, field, value}.Literal(); });
}

void DaoRowSource::ReadPlaces()
{
    ForgetPlacesIfRowsLeft();
    if (PlacesRead) return;
    ListKeys = Rows.GetKeys();
    // A list in the order of its keys (one with no sort of its own, as
    // usual) finds a key's place by a search of them; only a list in
    // another order gets a table of its thousands of keys, most of which a
    // print never asks for.
    KeysAscending = std::is_sorted(ListKeys.begin(), ListKeys.end());
    if (!KeysAscending) {
        Places.reserve(ListKeys.size());
        for (std::size_t p = 0; p < ListKeys.size(); ++p)
            Places.emplace(ListKeys[p], static_cast<long>(p));
    }
    PlacesRead = true;
}

long DaoRowSource::PlaceOf(std::int64_t key) const
{
    if (KeysAscending) {
        // Keys given one after another, as a table's are until rows are
        // deleted, put a key at its distance from the first.
        if (!ListKeys.empty() && key >= ListKeys.front()) {
            const std::uint64_t guess =
                static_cast<std::uint64_t>(key) - static_cast<std::uint64_t>(ListKeys.front());
            if (guess < ListKeys.size() && ListKeys[guess] == key) return static_cast<long>(guess);
        }
        const auto at = std::lower_bound(ListKeys.begin(), ListKeys.end(), key);
        return at != ListKeys.end() && *at == key ? static_cast<long>(at - ListKeys.begin()) : -1;
    }
    const auto at = Places.find(key);
    return at != Places.end() ? at->second : -1;
}

void DaoRowSource::PlacesOf(const std::vector<std::int64_t>& keys, std::vector<long>& places) const
{
    places.clear();
    for (const std::int64_t key : keys)
        if (const long p = PlaceOf(key); p >= 0) places.push_back(p);
    std::sort(places.begin(), places.end());
}

bool DaoRowSource::FindPlaces(const LinkCriterion& criterion, std::vector<long>& places)
{
    places.clear();
    return Guarded([&] {
        ReadPlaces();
        PlacesOf(Rows.FindKeys(criterion.Text()), places);
        return true;
    });
}

bool DaoRowSource::FindPlacesOfEach(const std::vector<LinkCriterion>& criteria,
                                    std::vector<std::vector<long>>& places)
{
    // A statement outside a read scope takes the file's lock and checks for
    // other copies' changes by itself, which costs more than a look-up by
    // an index: the batch takes the lock once. It holds other copies' writes
    // back only while the batch's look-ups run.
    std::optional<CDaoDatabase::ReadScope> scope;
    if (Rows.m_pDatabase && Rows.m_pDatabase->IsOpen()) scope.emplace(*Rows.m_pDatabase);
    // The lists given are emptied, their memory kept: a print asks batch
    // after batch.
    places.resize(criteria.size());
    for (std::vector<long>& p : places)
        p.clear();
    // The row each key's group heads, the first of its rows in the list, is
    // read with its keys: the rows between two such rows head no group and
    // are not read. Each criterion's first place found so far, and its row
    // when read.
    std::vector<long> firstPlace(criteria.size(), -1);
    std::vector<std::optional<std::vector<COleVariant>>> firstRow(criteria.size());
    // The keys each criterion found with their rows, whose places are
    // then known.
    std::vector<std::size_t> placed(criteria.size());
    Guarded([&] {
        ReadPlaces();
        // The usual batch, one text of one text column a criterion, goes to
        // the layer as its texts; any other as the criteria written out.
        const std::string* column = nullptr;
        bool textsAlone = true;
        for (const LinkCriterion& criterion : criteria) {
            const LinkKeyPart* part = criterion.Parts.size() == 1 ? &criterion.Parts.front() : nullptr;
            const ReportFieldType type = part ? part->LinkedField.Type : ReportFieldType::Long;
            if (!part || part->Value.IsNull || part->Value.Type != ReportFieldType::Text ||
                IsNumericField(type) || type == ReportFieldType::Boolean ||
                (column && *column != part->LinkedField.Name)) {
                textsAlone = false;
                break;
            }
            column = &part->LinkedField.Name;
        }
        std::vector<std::string> texts;
        texts.reserve(criteria.size());
        for (const LinkCriterion& criterion : criteria)
            texts.push_back(textsAlone ? criterion.Parts.front().Value.Text : criterion.Text());
        const CDaoRecordset::KeyWanted wanted = [&](std::size_t i, std::int64_t key) {
            const long p = PlaceOf(key);
            ++placed[i];
            if (p >= 0) places[i].push_back(p);
            if (p < 0 || (firstPlace[i] >= 0 && p >= firstPlace[i])) return false;
            firstPlace[i] = p;
            firstRow[i].reset();
            return !AheadRowAt(p);
        };
        const CDaoRecordset::RowTaken taken = [&](std::size_t i, std::int64_t,
                                                  std::vector<COleVariant>&& fields) {
            firstRow[i] = std::move(fields);
        };
        const std::vector<std::vector<std::int64_t>> keys =
            textsAlone && column ? Rows.FindKeysOfTexts(*column, texts, true, wanted, taken)
                                 : Rows.FindKeysOfEach(texts, true, wanted, taken);
        for (std::size_t i = 0; i < criteria.size() && i < keys.size(); ++i) {
            if (placed[i] == keys[i].size())
                std::sort(places[i].begin(), places[i].end());
            else
                PlacesOf(keys[i], places[i]);
        }
    });
    // The rows of criteria looked up on their own are read by their places.
    std::vector<long> first;
    std::vector<std::pair<long, std::vector<COleVariant>>> read;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (places[i].empty()) continue;
        const long p = places[i].front();
        if (firstRow[i] && firstPlace[i] == p)
            read.emplace_back(p, std::move(*firstRow[i]));
        else if (!AheadRowAt(p))
            first.push_back(p);
    }
    if (!first.empty()) {
        auto rows = Guarded([&] { return Rows.ReadRowsAt(first); });
        for (std::size_t i = 0; i < first.size() && i < rows.size(); ++i)
            if (rows[i]) read.emplace_back(first[i], std::move(*rows[i]));
    }
    KeepAhead(read);
    return true;
}

const std::vector<COleVariant>* DaoRowSource::AheadRowAt(long place) const
{
    const auto at = std::lower_bound(Ahead.begin(), Ahead.end(), place,
                                     [](const auto& row, long p) { return row.first < p; });
    return at != Ahead.end() && at->first == place ? &at->second : nullptr;
}

void DaoRowSource::KeepAhead(std::vector<std::pair<long, std::vector<COleVariant>>>& rows)
{
    // A place read twice (two keys of one row) keeps the row it had first.
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [&](const auto& row) { return AheadRowAt(row.first); }),
        rows.end());
    if (rows.empty()) return;
    const auto byPlace = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(rows.begin(), rows.end(), byPlace))
        std::stable_sort(rows.begin(), rows.end(), byPlace);
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               rows.end());
    const auto kept = static_cast<std::ptrdiff_t>(Ahead.size());
    Ahead.insert(Ahead.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    if (kept && byPlace(Ahead[static_cast<std::size_t>(kept)], Ahead[static_cast<std::size_t>(kept) - 1]))
        std::inplace_merge(Ahead.begin(), Ahead.begin() + kept, Ahead.end(), byPlace);
    if (AheadAt >= 0) AheadRow = AheadRowAt(AheadAt);
}

void DaoRowSource::MoveTo(long position)
{
    LeaveAhead(false);
    Guarded([&] {
        // The next rows are read on as MoveNext reads them, in growing
        // batches, rather than each from its own place.
        const long at = Rows.GetAbsolutePosition();
        if (at >= 0 && position >= at && position - at <= 16) {
            for (long i = at; i < position && !Rows.IsEOF(); ++i)
                Rows.MoveNext();
            return;
        }
        if (position >= 0 && position < Rows.GetRecordCount()) {
            Rows.SetAbsolutePosition(position);
            return;
        }
        if (Rows.IsBOF() && Rows.IsEOF()) return;
        Rows.MoveLast();
        Rows.MoveNext();
    });
}

void DaoRowSource::SeekTo(long position)
{
    if (const auto* row = AheadRowAt(position)) {
        AheadAt = position;
        AheadRow = row;
        return;
    }
    MoveTo(position);
}

std::uint64_t DaoRowSource::PlacesVersion() const
{
    // Rows found gone leave the list, and the rows after them move up; a
    // list whose count has changed is taken to have moved its rows.
    const long count = RowCount();
    if (count != CountNumbered) {
        CountNumbered = count;
        ++Numbered;
    }
    return Numbered;
}

long DaoRowSource::Place() const
{
    if (AheadAt >= 0) return AheadAt;
    return Guarded([&] { return Rows.GetAbsolutePosition(); });
}
