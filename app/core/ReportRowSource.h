#pragma once
// What the report engine needs of a print recordset. The windows side wraps a
// database recordset in this; tests walk rows kept in memory.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The database types the engine tells apart (Jet's field types).
enum class ReportFieldType
{
    Boolean,
    Byte,
    Integer, // 16-bit
    Long,
    Currency,
    Single,
    Double,
    Date,
    Text,
    LongBinary,
    Memo,
    Other,
};

struct ReportFieldInfo
{
    std::string Name;        // source field name
    std::string SourceTable; // source table name
    ReportFieldType Type = ReportFieldType::Text;
    long Size = 0;
    bool AutoIncrement = false;
    bool FixedSize = false;
    bool Hyperlink = false;
    std::string ValidationRule;
};

// One field value of the current row. Money and other numbers are carried as
// numbers; only a Date value arrives already in the user's short-date text.
struct ReportValue
{
    bool IsNull = true;
    ReportFieldType Type = ReportFieldType::Text;
    double Number = 0; // Boolean (0/1), the integer kinds, Currency, Single, Double
    std::string Text;  // Text, Memo, and the short-date text of a Date

    static ReportValue Null() { return {}; }
    static ReportValue OfText(std::string text, ReportFieldType type = ReportFieldType::Text)
    {
        ReportValue v;
        v.IsNull = false;
        v.Type = type;
        v.Text = std::move(text);
        return v;
    }
    static ReportValue OfNumber(double number, ReportFieldType type)
    {
        ReportValue v;
        v.IsNull = false;
        v.Type = type;
        v.Number = number;
        return v;
    }
};

// One part of a link key: the linked field and the main row's value. Text()
// writes the whole key as Jet SQL, each value as a literal of the linked
// field's type, so that a key value can never change what the criterion does.
// The field is the linked set's own, which outlives every key made of it: a
// print makes a key for each group, and a copy of the field for each would
// cost more than the look-up it serves.
struct LinkKeyPart
{
    LinkKeyPart(int linkedColumn, const ReportFieldInfo& linkedField, ReportValue value)
        : LinkedColumn(linkedColumn), LinkedField(linkedField), Value(std::move(value))
    {
    }
    // A field made for the key alone would be gone before the key is used.
    LinkKeyPart(int, ReportFieldInfo&&, ReportValue) = delete;

    int LinkedColumn = 0;
    const ReportFieldInfo& LinkedField;
    ReportValue Value;
    // The value as a literal of the linked field's type; empty when no value
    // of that field can equal it.
    std::string Literal() const;
    // Whether Literal() would be other than empty, without making it.
    bool IsMatchable() const;
};

struct LinkCriterion
{
    std::vector<LinkKeyPart> Parts;
    // False when some part cannot equal any value of its field (a null key,
    // or text that is no number for a numeric field): no row matches.
    bool IsMatchable() const;
    // "[Field] = literal" for each part, joined by " AND ".
    std::string Text() const;
};

// The display text of a database value as the lists show it: null "NULL",
// integers in full, single with two and double with four decimals, currency
// as plain digits with '.' and two decimals, Boolean "ON"/"OFF".
std::string ValueDisplayText(const ReportValue& value);
// ValueDisplayText(a) == ValueDisplayText(b), without making the texts where
// the values alone tell it.
bool SameDisplayText(const ReportValue& a, const ReportValue& b);
// ParseAmount of a Currency number's display text: the whole cents it shows.
double CurrencyShownAmount(double number);
bool IsNumericField(ReportFieldType type);
// A strict decimal number: optional sign, digits, optional '.' and digits.
bool ParseStrictNumber(const std::string& text, double& number);

// A database failure while walking rows; What() is the engine's description.
class ReportSourceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class ReportRowSource
{
public:
    virtual ~ReportRowSource() = default;

    virtual bool IsOpen() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual bool IsBOF() const = 0;
    virtual bool IsEOF() const = 0;
    virtual void MoveFirst() = 0;
    virtual void MoveNext() = 0;
    virtual void MovePrev() = 0;

    // The rows of the set, for the progress of a print; -1 when not known.
    virtual long RowCount() const { return -1; }

    virtual int FieldCount() const = 0;
    virtual const ReportFieldInfo& FieldInfo(int column) const = 0;
    // The value of a field of the current row.
    virtual ReportValue Value(int column) const = 0;

    // Moves to the first row matching the criterion; false (position
    // undefined) when there is none.
    virtual bool FindFirst(const LinkCriterion& criterion) = 0;

    // Key lookup in memory: the criterion "[field] = value" of one part holds
    // for a row of this set exactly when KeyLookupText of the part is among
    // the KeyRowTexts of the row's own value of that field (as a part).
    // Empty when the set cannot tell it without asking FindFirst. Written
    // over `text`, whose memory a print keeps from key to key.
    virtual void KeyLookupText(const LinkKeyPart& part, std::string& text) const
    {
        (void)part;
        text.clear();
    }
    virtual std::vector<std::string> KeyRowTexts(const LinkKeyPart& row) const
    {
        (void)row;
        return {};
    }
    // The same of a row's value of a column, into texts (cleared first,
    // kept from row to row for its memory); false when there are none.
    virtual bool KeyRowTexts(int column, const ReportValue& value, std::vector<std::string>& texts) const
    {
        texts = KeyRowTexts(LinkKeyPart{column, FieldInfo(column), value});
        return !texts.empty();
    }
    // The values of `width` columns from `column` of every row, in the order
    // MoveNext goes, each row's handed to `row` with its place (as MoveTo
    // counts them afterwards) until `row` gives false; null for a place whose
    // row is gone but still holds its place. `row` must not move the set.
    // The current row may move (here the rows are walked).
    virtual void ReadColumnValues(int column, int width,
                                  const std::function<bool(long place, const ReportValue* values)>& row);
    // The places (counted from 0 in the order MoveNext goes) of the rows
    // that meet the criterion, ascending, found without reading the set's
    // other rows; the current row may move. False when the set cannot find
    // them so (the caller reads the set instead).
    virtual bool FindPlaces(const LinkCriterion& criterion, std::vector<long>& places)
    {
        (void)criterion;
        places.clear();
        return false;
    }
    // FindPlaces of several criteria, each one's places in its own vector;
    // false when the set cannot find them so.
    virtual bool FindPlacesOfEach(const std::vector<LinkCriterion>& criteria,
                                  std::vector<std::vector<long>>& places)
    {
        places.assign(criteria.size(), {});
        for (std::size_t i = 0; i < criteria.size(); ++i)
            if (!FindPlaces(criteria[i], places[i])) return false;
        return true;
    }
    // Moves to the row at this place, counted from 0 in the order MoveNext
    // goes; past the last row it is at EOF.
    virtual void MoveTo(long position)
    {
        MoveFirst();
        for (long i = 0; i < position && !IsEOF(); ++i)
            MoveNext();
    }
    // MoveTo a row looked up by its key in a set much larger than the print
    // (most of its rows head no group): the rows on the way are not read.
    virtual void SeekTo(long position) { MoveTo(position); }
    // The place MoveTo would give the current row, -1 when not known.
    virtual long Place() const { return -1; }
    // Another number whenever rows may have left the set, which moves the
    // places of the rows after them: a place found before is then to be
    // found again by its key.
    virtual std::uint64_t PlacesVersion() const { return 0; }
};
