/*
 * Builds the WHERE term that ties a bill list to the current project, writing the key's stored
 * value as a literal of its field type.
 */
#include "forms/tender/core/BillofQtyClause.h"

#include "forms/framework/core/GridColumn.h"

namespace {

bool IsNumericType(int type)
{
    switch (type) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string ProjectLinkTerm(const std::string& billColumn, const ProjectKey& key)
{
    std::string literal;
    // With no project or a NULL key, numeric key types compare with 0 and all others with a
    // one-space string.
    if (key.noProject || !key.value)
        literal = IsNumericType(key.type) ? "0" : "' '";
    else
        literal = ValueLiteral(*key.value, key.type);
    return BracketName(billColumn) + " = " + literal + " ";
}
