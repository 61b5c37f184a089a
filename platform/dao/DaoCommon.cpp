/*
 * Helpers of the database layer over SQLite: quoting and number text, a prepared-statement
 * wrapper, conversion of variants to and from stored columns, and the catalog tables that describe
 * each table. Values go in through ConvertForField, which turns user input into the variant a
 * field's type holds, then through StoredForm and Stmt::Bind, which write it as an integer, real,
 * text or blob. ReadValue turns a column back into a variant by the field's type, not by what the
 * column happens to hold. Engine failures pass through ThrowSqlite, which maps SQLite codes to the
 * layer's error numbers and messages. The catalog functions create and read MSysDb, MSysObjects,
 * MSysColumns and MSysIndexes, and LoadTable assembles a table's fields and indexes from them.
 */
#include "platform/dao/DaoInternal.h"
#include "platform/dao/OleDateTime.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace dao {

// Case-insensitive search of the fields in their loaded order; the first match wins, and -1 means
// none, which callers turn into an item-not-found error.
int TableMeta::FieldIndex(const std::string& fieldName) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (EqualsNoCase(fields[i].info.m_strName, fieldName)) return static_cast<int>(i);
    return -1;
}

// Wraps a name in double quotes for SQL and doubles any quote inside it, so a"b becomes "a""b" and
// the name can never end the identifier early.
std::string QuoteIdent(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Writes the ids as a JSON array such as [3,17,-2], or [] when there are none; 24 bytes hold the
// 20 characters of any 64-bit number.
std::string RowIdJson(const std::vector<std::int64_t>& rowIds)
{
    std::string list = "[";
    list.reserve(rowIds.size() * 8 + 2);
    char number[24];
    for (const std::int64_t k : rowIds) {
        const auto end = std::to_chars(number, number + sizeof number, k).ptr;
        // Only after the first number, once the list holds more than the opening bracket.
        if (list.size() > 1) list += ',';
        list.append(number, end);
    }
    return list + "]";
}

// SQL string literal with single quotes doubled, so O'Neil becomes 'O''Neil'.
std::string QuoteText(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

// Accepts the whole text as one finite number or fails: trailing characters, values out of range,
// inf and nan all fail, and out is left untouched. For example "+2.5e3" gives 2500.
bool ParseNumberText(const std::string& text, double& out)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes no '+'; a second sign after it stays an error.
    if (begin != end && *begin == '+' && begin + 1 != end && begin[1] != '-') ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Fixed notation with exactly the given number of decimals, rounded: 2.5 with two decimals gives
// 2.50, and 1234.5678 with one gives 1234.6.
std::string FixedNumberText(double value, int decimals)
{
    char buf[400];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, result.ptr);
}

// Texts of different lengths differ at once; otherwise each pair of bytes is compared through
// tolower.
bool EqualsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Drops leading and trailing whitespace as isspace sees it; text of blanks only gives an empty
// string.
std::string Trim(const std::string& text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return text.substr(b, e - b);
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): é is the two bytes C3 A9 and
// counts as one.
std::size_t Utf8Length(const std::string& text)
{
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Both overloads always throw CDaoException; the second also records the statement that failed.
void Throw(long code, const std::string& description)
{
    throw CDaoException(code, description);
}

void Throw(long code, const std::string& description, const std::string& statement)
{
    throw CDaoException::InStatement(code, description, statement);
}

void ThrowSqlite(sqlite3* db, int rc, const std::string& statement)
{
    // The low byte of an extended code is its primary code, so SQLITE_CONSTRAINT_UNIQUE lands in
    // the SQLITE_CONSTRAINT case. Each Throw leaves the function, so cases without a break do not
    // fall through.
    int primary = rc & 0xFF;
    std::string engine = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        Throw(daoErrLocked,
              "Could not update; the data is currently locked by another person or process. "
              "Try again in a moment.",
              statement);
    case SQLITE_CONSTRAINT:
        // These are told apart only by extended codes, so they match only when the caller passes
        // one. Other constraint failures, such as NOT NULL or CHECK, end in the generic engine
        // error below.
        if (rc == SQLITE_CONSTRAINT_DATATYPE)
            Throw(daoErrTypeConversion,
                  "Data type conversion error: a value does not suit the type of its field (" + engine + ").",
                  statement);
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            Throw(daoErrDuplicateKey,
                  "The changes you requested to the table were not successful because they would create "
                  "duplicate values in the index, primary key, or relationship. Change the data in the field "
                  "or fields that contain duplicate data, remove the index, or redefine the index to permit "
                  "duplicate entries and try again.",
                  statement);
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        Throw(daoErrUnrecognizedFormat,
              "The database file is damaged or is not a database of this program (" + engine +
                  "). Restore it from a copy.",
              statement);
    case SQLITE_INTERRUPT:
        Throw(daoErrCanceled, "Operation canceled by user.", statement);
    case SQLITE_READONLY:
        Throw(daoErrNotUpdatable, "Cannot update. Database or object is read-only.", statement);
    case SQLITE_FULL:
        Throw(daoErrEngine, "The disk is full: the change could not be written.", statement);
    case SQLITE_TOOBIG:
        Throw(daoErrFieldTooSmall,
              "A value is too large for the database to keep (" + engine +
                  "). Try inserting or pasting less data.",
              statement);
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
        Throw(daoErrEngine, "Disk or network error while reading or writing the database (" + engine + ").",
              statement);
    // A generic error with a statement is reported as that statement's syntax error; without a
    // statement it gets the generic message.
    case SQLITE_ERROR:
        if (!statement.empty())
            Throw(daoErrSyntax, "The SQL statement could not be run (" + engine + ").", statement);
        break;
    default:
        break;
    }
    Throw(daoErrEngine, "Database error: " + engine, statement);
}

// Prepares at construction and throws with the SQL text on failure; the object owns the prepared
// statement and finalizes it when destroyed.
Stmt::Stmt(sqlite3* db, const std::string& sql) : m_db(db)
{
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        m_stmt = nullptr;
        ThrowSqlite(db, rc, sql);
    }
}

Stmt::~Stmt()
{
    if (m_stmt) sqlite3_finalize(m_stmt);
}

// The source gives up its statement, so only one destructor finalizes it.
Stmt::Stmt(Stmt&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

Stmt& Stmt::operator=(Stmt&& other) noexcept
{
    // A self-move leaves everything as it is; otherwise the held statement is finalized before the
    // other's is taken.
    if (this != &other) {
        if (m_stmt) sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

// Returns true for each row and false when done. Any other result resets the statement and then
// throws, so it can be stepped again from the start.
bool Stmt::Step()
{
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Read before the reset, so the code is the step's own failure.
    int ext = sqlite3_extended_errcode(m_db);
    sqlite3_reset(m_stmt);
    ThrowSqlite(m_db, ext ? ext : rc, sqlite3_sql(m_stmt) ? sqlite3_sql(m_stmt) : "");
}

// Besides rewinding, every parameter goes back to Null, so a reused statement never carries the
// previous values.
void Stmt::Reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void CheckBound(sqlite3_stmt* st, int rc)
{
    // A value the engine did not take leaves its parameter Null, which the
    // statement would then write in its place.
    if (rc != SQLITE_OK) ThrowSqlite(sqlite3_db_handle(st), rc, sqlite3_sql(st) ? sqlite3_sql(st) : "");
}

static int BoundLength(sqlite3_stmt* st, std::size_t size)
{
    // Beyond what an int counts the engine would take a shortened length.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) CheckBound(st, SQLITE_TOOBIG);
    return static_cast<int>(size);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so value may be destroyed as soon as the call
// returns.
void BindText(sqlite3_stmt* st, int index, const std::string& value)
{
    CheckBound(st,
               sqlite3_bind_text(st, index, value.data(), BoundLength(st, value.size()), SQLITE_TRANSIENT));
}

void Stmt::BindInt(int index, std::int64_t value)
{
    CheckBound(m_stmt, sqlite3_bind_int64(m_stmt, index, value));
}

void Stmt::BindText(int index, const std::string& value)
{
    dao::BindText(m_stmt, index, value);
}

// Maps a variant to its stored form. Yes/No becomes -1 or 0, and whole numbers stay integers.
// Floats, dates and currency become reals; currency is in whole units, so 12345 ten-thousandths
// become 1.2345. Text and blob point into v, so the result must not outlive it, and any other
// variant type is treated as binary.
Stored StoredForm(const COleVariant& v)
{
    Stored out;
    switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
        out.kind = Stored::Null;
        break;
    case VT_BOOL:
        // True is stored as -1, as VariantNumber also reads a boolean.
        out.integer = v.boolVal ? -1 : 0;
        break;
    case VT_UI1:
        out.integer = v.bVal;
        break;
    case VT_I2:
        out.integer = v.iVal;
        break;
    case VT_I4:
        out.integer = v.lVal;
        break;
    case VT_R4:
        out = {Stored::Real, 0, v.fltVal};
        break;
    case VT_R8:
        out = {Stored::Real, 0, v.dblVal};
        break;
    case VT_DATE:
        out = {Stored::Real, 0, v.date};
        break;
    case VT_CY:
        out = {Stored::Real, 0, static_cast<double>(v.cyVal.int64) / 10000.0};
        break;
    case VT_BSTR:
        out.kind = Stored::Text;
        out.text = &v.strVal;
        break;
    default:
        out.kind = Stored::Blob;
        out.blob = &v.binVal;
        break;
    }
    return out;
}

// Binds by stored form. Every bind goes through CheckBound, and text and blob lengths also pass
// BoundLength first.
void Stmt::Bind(int index, const COleVariant& v)
{
    const Stored s = StoredForm(v);
    switch (s.kind) {
    case Stored::Null:
        CheckBound(m_stmt, sqlite3_bind_null(m_stmt, index));
        break;
    case Stored::Integer:
        BindInt(index, s.integer);
        break;
    case Stored::Real:
        CheckBound(m_stmt, sqlite3_bind_double(m_stmt, index, s.real));
        break;
    case Stored::Text:
        BindText(index, *s.text);
        break;
    case Stored::Blob:
        CheckBound(m_stmt, sqlite3_bind_blob(m_stmt, index, s.blob->data(),
                                             BoundLength(m_stmt, s.blob->size()), SQLITE_TRANSIENT));
        break;
    }
}

// Runs to completion and discards any rows, then resets and clears the bindings so the statement
// can be used again.
void Stmt::Exec()
{
    while (Step()) {
    }
    Reset();
}

// The text is read before its byte count, so the count is that of the text just produced; a Null
// column gives an empty string.
std::string Stmt::Text(int column) const
{
    const unsigned char* t = sqlite3_column_text(m_stmt, column);
    return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(m_stmt, column))
             : std::string();
}

// Runs one or more statements separated by semicolons. The engine's own message is freed, and the
// error is rebuilt from the extended code through ThrowSqlite.
void Exec(sqlite3* db, const std::string& sql)
{
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    if (rc != SQLITE_OK) ThrowSqlite(db, sqlite3_extended_errcode(db), sql);
}

// ---- values ---------------------------------------------------------------

namespace {

// Names used in the conversion and overflow messages; any type not listed is named Binary.
const char* TypeName(short type)
{
    switch (type) {
    case dbBoolean:
        return "Yes/No";
    case dbByte:
        return "Byte";
    case dbInteger:
        return "Integer";
    case dbLong:
        return "Long Integer";
    case dbCurrency:
        return "Currency";
    case dbSingle:
        return "Single";
    case dbDouble:
        return "Double";
    case dbDate:
        return "Date/Time";
    case dbText:
        return "Text";
    case dbMemo:
        return "Memo";
    default:
        return "Binary";
    }
}

// For text that cannot be read as the field's type at all. OverflowError below is for a number of
// the right form that lies outside the type's range.
[[noreturn]] void ConversionError(const std::string& text, const CDaoFieldInfo& f)
{
    Throw(daoErrTypeConversion, "Data type conversion error: '" + text + "' is not a valid " +
                                    TypeName(f.m_nType) + " value for the field '" + f.m_strName + "'.");
}

[[noreturn]] void OverflowError(const std::string& text, const CDaoFieldInfo& f)
{
    Throw(daoErrNumericOverflow, "Numeric field overflow: '" + text + "' does not fit in the " +
                                     TypeName(f.m_nType) + " field '" + f.m_strName + "'.");
}

// Reads a plain decimal number (sign, digits, one '.', optional exponent).
bool ParseDecimal(const std::string& text, double& out)
{
    // Only digits, signs, a point and exponent letters pass, which keeps out blanks, hex and the
    // words inf and nan before from_chars sees the text.
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' ||
              c == 'E'))
            return false;
    return ParseNumberText(text, out);
}

// Exact decimal text to ten-thousandths, rounding half to even at the fifth
// decimal as the engine's currency conversion does.
bool ParseCurrency(const std::string& text, std::int64_t& out, bool& overflow)
{
    // Returns false when the text is not a plain decimal, for example with an exponent, a second
    // point or no digits. True with overflow set means the text is well formed but beyond the
    // 64-bit range.
    overflow = false;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    __int128 whole = 0;
    int digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        whole = whole * 10 + (text[i++] - '0');
        ++digits;
        // Past 2^100 the value can no longer fit. Overflow is noted, but reading goes on so the
        // form of the text is still checked.
        if (whole > (static_cast<__int128>(1) << 100)) overflow = true;
    }
    __int128 frac = 0;
    int fracDigits = 0;
    int roundDigit = -1;
    bool sticky = false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            int d = text[i++] - '0';
            ++digits;
            // The first four fractional digits are kept and the fifth decides the rounding; any
            // nonzero digit after it only breaks a tie.
            if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (roundDigit < 0) {
                roundDigit = d;
            } else if (d != 0) {
                sticky = true;
            }
        }
    }
    // A sign alone or an empty text has no digits; ".5" and "3." are accepted.
    if (i != text.size() || digits == 0) return false;
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    __int128 value = whole * 10000 + frac;
    // Half to even, applied to the magnitude before the sign. "1.23455" gives 12345, which is odd,
    // so it becomes 12346. "1.23465" stays 12346, which is even. "1.234551" rounds up because of
    // the sticky digit, and "-1.23455" becomes -12346.
    if (roundDigit > 5 || (roundDigit == 5 && (sticky || (value & 1)))) ++value;
    if (negative) value = -value;
    if (overflow || value > std::numeric_limits<std::int64_t>::max() ||
        value < std::numeric_limits<std::int64_t>::min()) {
        overflow = true;
        return true;
    }
    out = static_cast<std::int64_t>(value);
    return true;
}

// Fits a number to the field's type. Whole-number types round with nearbyint (ties to even in the
// default rounding mode, so 2.5 becomes 2) and reject results outside their range. The text is the
// user's input, quoted in errors, and types without a numeric form keep it.
COleVariant FromNumber(double d, const std::string& text, const CDaoFieldInfo& f)
{
    switch (f.m_nType) {
    case dbBoolean:
        return COleVariant(d != 0);
    case dbByte: {
        double r = std::nearbyint(d);
        if (r < 0 || r > 255) OverflowError(text, f);
        return COleVariant(static_cast<std::uint8_t>(r));
    }
    case dbInteger: {
        double r = std::nearbyint(d);
        if (r < -32768 || r > 32767) OverflowError(text, f);
        return COleVariant(static_cast<std::int16_t>(r));
    }
    case dbLong: {
        double r = std::nearbyint(d);
        if (r < -2147483648.0 || r > 2147483647.0) OverflowError(text, f);
        return COleVariant(static_cast<int>(r));
    }
    case dbCurrency: {
        double r = std::nearbyint(d * 10000.0);
        // Compares ten-thousandths against 9.2e18, a little below the 64-bit limit of about
        // 9.22e18.
        if (std::fabs(r) > 9.2e18) OverflowError(text, f);
        return COleVariant::Currency(static_cast<std::int64_t>(r));
    }
    case dbSingle:
        if (std::fabs(d) > std::numeric_limits<float>::max()) OverflowError(text, f);
        return COleVariant(static_cast<float>(d));
    case dbDouble:
        return COleVariant(d);
    case dbDate:
        // A number outside the dates COleDateTime accepts is reported as a conversion error, not
        // an overflow.
        if (!COleDateTime::InRange(d)) ConversionError(text, f);
        return COleVariant::Date(d);
    default:
        return COleVariant(text);
    }
}

// Removes a blank only when the last kept character and the next character are both digits. "1
// 234.50" becomes "1234.50", and a no-break blank counts as one blank. "1  2" keeps both blanks,
// because neither has a digit on both sides.
std::string WithoutDigitGroupBlanks(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t len = 0;
        if (text[i] == ' ')
            len = 1;
        else if (text.compare(i, 2, "\xC2\xA0") == 0)
            len = 2;
        else if (text.compare(i, 3, "\xE2\x80\xAF") == 0)
            len = 3;
        if (len && !out.empty() && std::isdigit(static_cast<unsigned char>(out.back())) &&
            i + len < text.size() && std::isdigit(static_cast<unsigned char>(text[i + len]))) {
            // Skips the rest of a multibyte blank; the loop's increment steps past its last byte.
            i += len - 1;
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

// The text of a variant: empty gives "", Null gives the word Null, and Yes/No gives True or False.
std::string VariantText(const COleVariant& v)
{
    char buf[64];
    switch (v.vt) {
    case VT_EMPTY:
        return "";
    case VT_NULL:
        return "Null";
    case VT_BOOL:
        return v.boolVal ? "True" : "False";
    case VT_UI1:
        return std::to_string(v.bVal);
    case VT_I2:
        return std::to_string(v.iVal);
    case VT_I4:
        return std::to_string(v.lVal);
    case VT_R4:
        return NumberText(v.fltVal);
    case VT_R8:
        return NumberText(v.dblVal);
    case VT_DATE:
        return COleDateTime(v.date).Format();
    case VT_CY: {
        // Currency is printed from its magnitude. -12345 gives 1 and the fraction 2345, so
        // "-1.2345". 25000 gives "2.5" once trailing zeros are dropped, and 20000 gives just "2".
        std::int64_t a = v.cyVal.int64 < 0 ? -v.cyVal.int64 : v.cyVal.int64;
        std::string s = std::to_string(a / 10000);
        int frac = static_cast<int>(a % 10000);
        if (frac) {
            std::snprintf(buf, sizeof buf, ".%04d", frac);
            std::string f = buf;
            while (f.back() == '0')
                f.pop_back();
            s += f;
        }
        return (v.cyVal.int64 < 0 ? "-" : "") + s;
    }
    case VT_BSTR:
        return v.strVal;
    default:
        // Binary data becomes its bytes unchanged.
        return std::string(v.binVal.begin(), v.binVal.end());
    }
}

// Sets out and returns true for each numeric variant, reading True as -1. Text is trimmed and must
// be a plain decimal; empty, Null and binary values give false.
bool VariantNumber(const COleVariant& v, double& out)
{
    switch (v.vt) {
    case VT_BOOL:
        out = v.boolVal ? -1 : 0;
        return true;
    case VT_UI1:
        out = v.bVal;
        return true;
    case VT_I2:
        out = v.iVal;
        return true;
    case VT_I4:
        out = v.lVal;
        return true;
    case VT_R4:
        out = v.fltVal;
        return true;
    case VT_R8:
        out = v.dblVal;
        return true;
    case VT_DATE:
        out = v.date;
        return true;
    case VT_CY:
        out = static_cast<double>(v.cyVal.int64) / 10000.0;
        return true;
    case VT_BSTR:
        return ParseDecimal(Trim(v.strVal), out);
    default:
        return false;
    }
}

// Turns any user value into what the field's type holds, or throws a conversion or overflow error
// that names the field. Null or empty gives Null for every type. Text and Memo take the untrimmed
// text of any value that is not binary. The other types trim text first and treat an empty result
// as Null.
COleVariant ConvertForField(const COleVariant& value, const CDaoFieldInfo& f)
{
    if (value.IsNullOrEmpty()) return COleVariant::Null();
    const short type = f.m_nType;
    if (type == dbText || type == dbMemo) {
        if (value.IsBinary()) ConversionError("(binary data)", f);
        return COleVariant(VariantText(value));
    }
    // A value that is not binary is stored as the bytes of its text.
    if (type == dbBinary || type == dbLongBinary) {
        if (value.IsBinary()) return value;
        std::string t = VariantText(value);
        return COleVariant(std::vector<std::uint8_t>(t.begin(), t.end()));
    }
    if (value.vt != VT_BSTR) {
        double d = 0;
        if (!VariantNumber(value, d)) ConversionError(VariantText(value), f);
        // Currency stays exact when the field is Currency too; a double cannot hold every 64-bit
        // count of ten-thousandths.
        if (value.vt == VT_CY && type == dbCurrency) return value;
        // The variant's text goes along only for error messages.
        return FromNumber(d, VariantText(value), f);
    }
    const std::string text = Trim(value.strVal);
    if (text.empty()) return COleVariant::Null();
    if (type != dbBoolean && type != dbDate) {
        // Digit groups written with blanks ("1 234.50", also no-break and
        // narrow no-break spaces) are read as one number.
        std::string plain = WithoutDigitGroupBlanks(text);
        // The text without the blanks is converted anew, and no blank between two digits is left
        // in it, so the recursion goes one level deep.
        if (plain != text) return ConvertForField(COleVariant(plain), f);
    }
    if (type == dbBoolean) {
        // Words are matched after ASCII upper-casing, so "yes", "On" and "false" all count. Any
        // other text must be a number, and nonzero means Yes.
        static const char* yes[] = {"YES", "TRUE", "ON"};
        static const char* no[] = {"NO", "FALSE", "OFF"};
        std::string up = UpperAscii(text);
        for (const char* w : yes)
            if (up == w) return COleVariant(true);
        for (const char* w : no)
            if (up == w) return COleVariant(false);
        double d = 0;
        if (ParseDecimal(text, d)) return COleVariant(d != 0);
        ConversionError(text, f);
    }
    if (type == dbCurrency) {
        std::int64_t cy = 0;
        bool overflow = false;
        // Exact decimal text comes first, so "19.99" is stored as 199900 ten-thousandths with no
        // binary rounding. Only text this rejects, such as "1e3", goes through a double.
        if (ParseCurrency(text, cy, overflow)) {
            if (overflow) OverflowError(text, f);
            return COleVariant::Currency(cy);
        }
        double d = 0;
        if (!ParseDecimal(text, d)) ConversionError(text, f);
        return FromNumber(d, text, f);
    }
    if (type == dbDate) {
        COleDateTime dt;
        // A date or time the parser accepts wins; otherwise a plain number is taken as the date's
        // numeric value.
        if (dt.ParseDateTime(text)) return COleVariant::Date(dt.m_dt);
        double d = 0;
        if (ParseDecimal(text, d)) return FromNumber(d, text, f);
        ConversionError(text, f);
    }
    // Every remaining numeric type: plain decimal text, then fitted to the type.
    double d = 0;
    if (!ParseDecimal(text, d)) ConversionError(text, f);
    return FromNumber(d, text, f);
}

COleVariant ReadColumn(sqlite3_stmt* stmt, int column, short type)
{
    return ReadValue(sqlite3_column_value(stmt, column), type);
}

// The field's type decides the variant, whatever storage class the column holds; Null stays Null
// for every type.
COleVariant ReadValue(sqlite3_value* value, short type)
{
    int ct = sqlite3_value_type(value);
    if (ct == SQLITE_NULL) return COleVariant::Null();
    switch (type) {
    case dbBoolean:
        return COleVariant(sqlite3_value_int64(value) != 0);
    case dbByte:
        return COleVariant(static_cast<std::uint8_t>(sqlite3_value_int(value)));
    case dbInteger:
        return COleVariant(static_cast<std::int16_t>(sqlite3_value_int(value)));
    case dbLong:
        return COleVariant(static_cast<int>(sqlite3_value_int64(value)));
    case dbCurrency:
        // An integer is in whole units. A real, as StoredForm writes currency, is scaled and
        // rounded back to ten-thousandths, so 1.2345 returns as 12345.
        if (ct == SQLITE_INTEGER) return COleVariant::Currency(sqlite3_value_int64(value) * 10000);
        return COleVariant::Currency(std::llround(sqlite3_value_double(value) * 10000.0));
    case dbSingle:
        return COleVariant(static_cast<float>(sqlite3_value_double(value)));
    case dbDouble:
        return COleVariant(sqlite3_value_double(value));
    case dbDate:
        return COleVariant::Date(sqlite3_value_double(value));
    case dbBinary:
    case dbLongBinary: {
        // The blob pointer is read before its byte count, as with text; a zero-length blob gives
        // an empty vector.
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_value_blob(value));
        int n = sqlite3_value_bytes(value);
        return COleVariant(std::vector<std::uint8_t>(p, p + n));
    }
    default: {
        const unsigned char* t = sqlite3_value_text(value);
        int n = sqlite3_value_bytes(value);
        return COleVariant(std::string(reinterpret_cast<const char*>(t), n));
    }
    }
}

// Whole numbers are declared INTEGER; currency, floating types and dates REAL; binaries BLOB. Text
// columns use NOCASE, so comparisons and indexes ignore ASCII case.
std::string SqliteColumnType(const CDaoFieldInfo& f)
{
    switch (f.m_nType) {
    case dbBoolean:
    case dbByte:
    case dbInteger:
    case dbLong:
        return "INTEGER";
    case dbCurrency:
    case dbSingle:
    case dbDouble:
    case dbDate:
        return "REAL";
    case dbBinary:
    case dbLongBinary:
        return "BLOB";
    default:
        return "TEXT COLLATE NOCASE";
    }
}

// A default is kept as the text of an expression: a leading '=' and one pair of matching quotes
// are removed, so ="abc" gives abc and =5 gives 5.
COleVariant DefaultValueOf(const CDaoFieldInfo& f)
{
    std::string text = Trim(f.m_strDefaultValue);
    if (!text.empty() && text[0] == '=') text = Trim(text.substr(1));
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    else if (text.empty())
        return COleVariant::Null();
    // An empty quoted default is an empty string for Text and Memo and Null for every other type;
    // an unquoted empty default has already returned Null above.
    if (text.empty() && f.m_nType != dbText && f.m_nType != dbMemo) return COleVariant::Null();
    try {
        return ConvertForField(COleVariant(text), f);
    } catch (const CDaoException&) {
        // A default the field cannot hold is no default: the row starts
        // empty and the field's own checks speak at Update.
        return COleVariant::Null();
    }
}

// ---- catalog --------------------------------------------------------------

void CreateCatalog(sqlite3* db)
{
    // Four catalog tables: database properties, one row per table with its Id, one row per column
    // keyed by table and name, and one row per index with its fields. Column and index names
    // compare without ASCII case, so two names in one table cannot differ only in case.
    Exec(db,
         std::string("CREATE TABLE MSysDb(Property TEXT PRIMARY KEY, Value TEXT);"
                     "CREATE TABLE MSysObjects(") +
             kObjectsColumns +
             ");"
             "CREATE TABLE MSysColumns(TableId INTEGER NOT NULL, Name TEXT NOT NULL COLLATE NOCASE,"
             " Seq INTEGER NOT NULL, Ordinal INTEGER NOT NULL, Type INTEGER NOT NULL, Size INTEGER NOT NULL,"
             " Attributes INTEGER NOT NULL, Required INTEGER NOT NULL, AllowZeroLength INTEGER NOT NULL,"
             " CollatingOrder INTEGER NOT NULL, DefaultValue TEXT, ValidationRule TEXT, ValidationText TEXT,"
             " ForeignName TEXT, PRIMARY KEY(TableId, Name));"
             "CREATE TABLE MSysIndexes(TableId INTEGER NOT NULL, Name TEXT NOT NULL COLLATE NOCASE,"
             " Fields TEXT NOT NULL, IsPrimary INTEGER NOT NULL, IsUnique INTEGER NOT NULL,"
             " IgnoreNulls INTEGER NOT NULL, Required INTEGER NOT NULL, PRIMARY KEY(TableId, Name));");
    // The format row is what HasCatalog later checks.
    Stmt s(db, "INSERT INTO MSysDb(Property, Value) VALUES('Format', ?)");
    s.BindText(1, kFormatName);
    s.Exec();
}

// All four catalog tables must exist and the format row must match, so a plain SQLite file without
// them is refused.
bool HasCatalog(sqlite3* db)
{
    Stmt s(db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
               "('MSysDb','MSysObjects','MSysColumns','MSysIndexes')");
    // count(*) always yields one row.
    s.Step();
    if (s.Int(0) != 4) return false;
    Stmt f(db, "SELECT Value FROM MSysDb WHERE Property='Format'");
    return f.Step() && f.Text(0) == kFormatName;
}

// True unless a listed name stands in the main schema as something other than a plain table, such
// as a view. A name with no schema entry yields no row and is not refused here.
bool ListsOnlyTables(sqlite3* db)
{
    Stmt kind(db, "SELECT type FROM pragma_table_list(?) WHERE schema = 'main'");
    for (const auto& [id, name] : ListTables(db)) {
        kind.BindText(1, name);
        const bool other = kind.Step() && kind.Text(0) != "table";
        // Rewound and unbound for the next name.
        kind.Reset();
        if (other) return false;
    }
    return true;
}

std::vector<std::pair<long, std::string>> ListTables(sqlite3* db)
{
    std::vector<std::pair<long, std::string>> out;
    Stmt s(db, "SELECT Id, Name FROM MSysObjects ORDER BY Id");
    while (s.Step())
        out.emplace_back(static_cast<long>(s.Int(0)), s.Text(1));
    return out;
}

// Returns null when no table has that name. Fields come in ordinal order, with Seq breaking ties,
// and each field records itself as its own source field in this table.
std::unique_ptr<TableMeta> LoadTable(sqlite3* db, const std::string& name)
{
    auto t = std::make_unique<TableMeta>();
    {
        Stmt s(db, "SELECT Id, Name FROM MSysObjects WHERE Name = ?");
        s.BindText(1, name);
        if (!s.Step()) return nullptr;
        t->id = static_cast<long>(s.Int(0));
        t->name = s.Text(1);
    }
    {
        Stmt s(db, "SELECT Name, Seq, Ordinal, Type, Size, Attributes, Required, AllowZeroLength,"
                   " CollatingOrder, DefaultValue, ValidationRule, ValidationText, ForeignName"
                   " FROM MSysColumns WHERE TableId = ? ORDER BY Ordinal, Seq");
        s.BindInt(1, t->id);
        while (s.Step()) {
            FieldMeta f;
            f.info.m_strName = s.Text(0);
            f.seq = static_cast<long>(s.Int(1));
            f.info.m_nOrdinalPosition = static_cast<short>(s.Int(2));
            f.info.m_nType = static_cast<short>(s.Int(3));
            f.info.m_lSize = static_cast<long>(s.Int(4));
            f.info.m_lAttributes = static_cast<long>(s.Int(5));
            f.info.m_bRequired = s.Int(6) != 0;
            f.info.m_bAllowZeroLength = s.Int(7) != 0;
            f.info.m_lCollatingOrder = static_cast<long>(s.Int(8));
            f.info.m_strDefaultValue = s.Text(9);
            f.info.m_strValidationRule = s.Text(10);
            f.info.m_strValidationText = s.Text(11);
            f.info.m_strForeignName = s.Text(12);
            f.info.m_strSourceField = f.info.m_strName;
            f.info.m_strSourceTable = t->name;
            t->fields.push_back(std::move(f));
        }
    }
    {
        // The rowid alias is the one column SQLite numbers itself.
        Stmt s(db, "SELECT name, type, pk FROM pragma_table_info(?)");
        s.BindText(1, t->name);
        int pkCount = 0;
        std::string pkName, pkType;
        while (s.Step()) {
            // A pk above zero marks a column of the primary key; the last one seen is kept.
            if (s.Int(2) > 0) {
                ++pkCount;
                pkName = s.Text(0);
                pkType = s.Text(1);
            }
        }
        // SQLite makes a column the rowid alias only when it is the sole key column and declared
        // INTEGER, so INT or a two-column key does not count.
        if (pkCount == 1 && EqualsNoCase(pkType, "INTEGER")) {
            int i = t->FieldIndex(pkName);
            if (i >= 0) t->fields[i].rowidAlias = true;
        }
    }
    {
        Stmt s(db, "SELECT Name, Fields, IsPrimary, IsUnique, IgnoreNulls, Required FROM MSysIndexes"
                   " WHERE TableId = ? ORDER BY rowid");
        s.BindInt(1, t->id);
        while (s.Step()) {
            IndexMeta ix;
            ix.name = s.Text(0);
            // Fields are separated by ';', and a leading '-' marks descending, so "Name;-Date"
            // gives Name ascending and Date descending. Empty parts, as in an empty list, are
            // skipped.
            std::string fields = s.Text(1);
            std::size_t start = 0;
            // The <= lets the part after the final ';' be read; start then passes the end and the
            // loop stops.
            while (start <= fields.size()) {
                std::size_t end = fields.find(';', start);
                if (end == std::string::npos) end = fields.size();
                std::string part = fields.substr(start, end - start);
                if (!part.empty()) {
                    bool desc = part[0] == '-';
                    ix.fields.emplace_back(desc ? part.substr(1) : part, desc);
                }
                start = end + 1;
            }
            ix.primary = s.Int(2) != 0;
            ix.unique = s.Int(3) != 0;
            ix.ignoreNulls = s.Int(4) != 0;
            ix.required = s.Int(5) != 0;
            t->indexes.push_back(std::move(ix));
        }
    }
    return t;
}

// Like LoadTable, but a missing table throws table-not-found, and the result is returned by value.
TableMeta RequireTable(sqlite3* db, const std::string& name)
{
    auto t = LoadTable(db, name);
    if (!t) Throw(daoErrTableNotFound, "Cannot find the table '" + name + "' in the database.");
    return std::move(*t);
}

} // namespace dao
