#pragma once
// What the grid knows of one of its columns: the field information it reads
// from the recordset when it is created, as plain data so that validation,
// widths and text conversion can be decided without a database.

#include <string>

namespace FieldType {
// The database engine's field type codes, as the field information reports them.
enum : int
{
    Boolean = 1,
    Byte = 2,
    Integer = 3,
    Long = 4,
    Currency = 5,
    Single = 6,
    Double = 7,
    Date = 8,
    Binary = 9,
    Text = 10,
    LongBinary = 11,
    Memo = 12,
};
} // namespace FieldType

namespace FieldAttribute {
enum : long
{
    AutoIncrement = 16,
    Hyperlink = 32768,
};
} // namespace FieldAttribute

struct GridColumn
{
    std::string name;        // the source field name: caption and kind come from it
    std::string sourceTable; // the table the field comes from
    int type = FieldType::Text;
    long size = 0;
    long attributes = 0;
    bool required = false;
    std::string validationRule;
    std::string defaultValue;

    bool IsHyperlink() const { return (attributes & FieldAttribute::Hyperlink) != 0; }
};
