/*
 * In-memory test doubles for the report engine. The field builders and value shorthands feed
 * MemoryRows, a ReportRowSource that walks a vector of rows with an integer cursor and logs each
 * link search it is asked to make. RecordingHost hands the engine a fresh RecordingOutput for each
 * report it opens and keeps the questions and messages it receives. Engine must be set on the host
 * before any report opens, because the host takes the new report's kind from the engine.
 */
#pragma once
// Rows kept in memory behind the engine's row-source interface, and a report
// host that records the lines, questions and messages.

#include "app/core/ReportText.h"
#include "reports/core/ReportEngine.h"

#include <memory>
#include <string>
#include <vector>

inline ReportFieldInfo TextField(const std::string& table, const std::string& name, long size = 50)
{
    ReportFieldInfo f;
    f.Name = name;
    f.SourceTable = table;
    f.Type = ReportFieldType::Text;
    f.Size = size;
    return f;
}

inline ReportFieldInfo TypedField(const std::string& table, const std::string& name, ReportFieldType type)
{
    ReportFieldInfo f;
    f.Name = name;
    f.SourceTable = table;
    f.Type = type;
    // Only Text and Memo fields are sized by the caller; every other type is marked fixed and
    // keeps the default Size.
    f.FixedSize = type != ReportFieldType::Text && type != ReportFieldType::Memo;
    return f;
}

inline ReportValue T(const std::string& s)
{
    return ReportValue::OfText(s);
}
inline ReportValue Money(double v)
{
    return ReportValue::OfNumber(v, ReportFieldType::Currency);
}
inline ReportValue Long(double v)
{
    return ReportValue::OfNumber(v, ReportFieldType::Long);
}
inline ReportValue Num(double v, ReportFieldType t)
{
    return ReportValue::OfNumber(v, t);
}
inline ReportValue Bool(bool b)
{
    return ReportValue::OfNumber(b ? 1 : 0, ReportFieldType::Boolean);
}
inline ReportValue Null()
{
    return ReportValue::Null();
}

class MemoryRows : public ReportRowSource
{
public:
    MemoryRows(std::vector<ReportFieldInfo> fields, std::vector<std::vector<ReportValue>> rows)
        : Fields(std::move(fields)), Rows(std::move(rows))
    {
        // Each non-null cell takes its column's type, whatever shorthand built it: Money(8.50)
        // placed in a Long column would become Long. Cells beyond the field list keep their own
        // type, and nulls stay as they are.
        for (auto& row : Rows)
            for (size_t c = 0; c < row.size() && c < Fields.size(); ++c)
                if (!row[c].IsNull) row[c].Type = Fields[c].Type;
    }

    bool IsOpen() const override { return Open; }
    bool IsEmpty() const override { return Rows.empty(); }
    // With no rows the source is at both ends at once. Otherwise a cursor of -1 is before the
    // first row, and a cursor equal to the row count is past the last.
    bool IsBOF() const override { return Rows.empty() || Pos < 0; }
    bool IsEOF() const override { return Rows.empty() || Pos >= static_cast<int>(Rows.size()); }
    void MoveFirst() override { Pos = 0; }
    // The cursor moves one step at a time and stops at -1 or at the row count, the two positions
    // IsBOF and IsEOF look for.
    void MoveNext() override
    {
        if (Pos < static_cast<int>(Rows.size())) ++Pos;
    }
    void MovePrev() override
    {
        if (Pos >= 0) --Pos;
    }
    long RowCount() const override { return static_cast<long>(Rows.size()); }
    int FieldCount() const override { return static_cast<int>(Fields.size()); }
    const ReportFieldInfo& FieldInfo(int column) const override { return Fields.at(column); }
    ReportValue Value(int column) const override
    {
        // FailOnRead names a row index, and reading any column while the cursor sits on that row
        // throws ReportSourceError; the default -1 never matches. When the cursor is off the rows,
        // at() throws std::out_of_range instead.
        if (FailOnRead >= 0 && Pos == FailOnRead) throw ReportSourceError("Read failed on purpose");
        return Rows.at(Pos).at(column);
    }
    // Logs the criterion's text in Criteria, then scans from the first row for one where every key
    // part matches, and leaves the cursor on that row. A null cell fails the row. Numeric linked
    // columns compare numbers, parsing the key from its text when the key value is not itself
    // numeric; other columns compare display texts ignoring case. With no match the cursor goes
    // past the last row, so IsEOF is true.
    bool FindFirst(const LinkCriterion& criterion) override
    {
        Criteria.push_back(criterion.Text());
        for (size_t r = 0; r < Rows.size(); ++r) {
            bool all = true;
            for (const LinkKeyPart& p : criterion.Parts) {
                const ReportValue& v = Rows[r].at(p.LinkedColumn);
                if (v.IsNull) {
                    all = false;
                    break;
                }
                if (IsNumericField(p.LinkedField.Type)) {
                    double key = p.Value.Number;
                    if (!IsNumericField(p.Value.Type)) ParseStrictNumber(p.Value.Text, key);
                    all = all && v.Number == key;
                } else {
                    all = all && ReportText::EqualsNoCase(ValueDisplayText(v), ValueDisplayText(p.Value));
                }
            }
            if (all) {
                Pos = static_cast<int>(r);
                return true;
            }
        }
        Pos = static_cast<int>(Rows.size());
        return false;
    }

    std::vector<ReportFieldInfo> Fields;
    std::vector<std::vector<ReportValue>> Rows;
    // The cursor starts on the first row, so a fresh source can be read without a MoveFirst.
    int Pos = 0;
    bool Open = true;
    int FailOnRead = -1;
    std::vector<std::string> Criteria;
};

struct RecordedLine
{
    std::string Text;
    int Index;
    int Style;
};

class RecordingOutput : public ReportOutput
{
public:
    explicit RecordingOutput(int kind) : Kind(kind) {}
    int ReportKind() const override { return Kind; }
    void AddReportLine(const std::string& text, int lineIndex, int style) override
    {
        Lines.push_back({text, lineIndex, style});
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& l : Lines) {
            std::string t = l.Text;
            // Drops one trailing CR LF pair, so tests can compare lines without their ending.
            if (t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0) t.resize(t.size() - 2);
            out.push_back(t);
        }
        return out;
    }
    std::string Joined() const
    {
        std::string out;
        for (const auto& t : Texts())
            out += t + "\n";
        return out;
    }
    int Kind;
    std::vector<RecordedLine> Lines;
};

class RecordingHost : public ReportHost
{
public:
    ReportOutput* FindReport(int listKind) override
    {
        for (auto& r : Reports)
            if (r->Kind == listKind) return r.get();
        return nullptr;
    }
    bool AskOkCancel(const std::string& text) override
    {
        Questions.push_back(text);
        return Answer;
    }
    ReportOutput* OpenNewReport() override
    {
        // The new report takes the engine's current ListKind, and the engine's ListKind is then
        // set to -1. FindReport can later locate this report by the kind it took.
        Reports.push_back(std::make_unique<RecordingOutput>(Engine->ListKind));
        Engine->ListKind = -1;
        return Reports.back().get();
    }
    void ShowMessage(const std::string& text, const std::string& caption, ReportMessageIcon) override
    {
        Messages.push_back(caption.empty() ? text : caption + ": " + text);
    }
    // Assumes at least one report has been opened.
    RecordingOutput& Last() { return *Reports.back(); }

    ReportEngine* Engine = nullptr;
    bool Answer = true;
    std::vector<std::unique_ptr<RecordingOutput>> Reports;
    std::vector<std::string> Questions;
    std::vector<std::string> Messages;
};
