#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

#include "platform/dao/OleVariant.h"

#include <memory>
#include <string>

namespace dao {

struct RuleNode;

// A field's validation rule: comparisons with the field's value (= < > <= >=
// <>), In (...), Between ... And ..., Like, Is [Not] Null, joined by And, Or,
// Not and brackets. The field may be named on the left ("[Rating] > 0") or
// left out ("> 0"). Anything else cannot be stored.
class ValidationRule
{
public:
    ValidationRule();
    ~ValidationRule();
    ValidationRule(ValidationRule&&) noexcept;
    ValidationRule& operator=(ValidationRule&&) noexcept;

    // Throws CDaoException (daoErrBadValidationRule) when the text is not a rule of those forms.
    static ValidationRule Parse(const std::string& text, const std::string& fieldName);

    bool Empty() const { return !m_root; }
    // False only when the rule is definitely broken: a rule that cannot
    // decide (a Null value in a comparison) lets the value pass.
    bool Accepts(const COleVariant& value) const;

private:
    std::unique_ptr<RuleNode> m_root;
};

} // namespace dao
