/*
 * Checks that ValidationRule::Parse, given a rule text and the field name "Qty", builds rules from
 * a fixed set of forms: ranges, comparisons, In and Not In lists, Like patterns, Null tests, Not,
 * and And/Or with parentheses. Accepts then judges each value, comparing text without regard to
 * case in any script. Any other form throws a CDaoException whose code is daoErrBadValidationRule
 * and whose description quotes the rule.
 */
#include "platform/dao/ValidationRule.h"
#include "platform/dao/Dao.h"

#include <gtest/gtest.h>

namespace {

TEST(ValidationRule, RulesOfTheEnginesFormsAcceptAndRefuseValues)
{
    // One row per check: the rule text, a value, and whether Accepts must let it through.
    struct Case
    {
        const char* rule;
        COleVariant value;
        bool accepted;
    } cases[] = {
        {"Between 1 And 10", COleVariant(1), true},
        {"Between 1 And 10", COleVariant(11), false},
        {"Between 1 And 10", COleVariant::Null(), true}, // an undecided rule lets Null pass
        {">= 0 And <= 100", COleVariant(100.0), true},
        {">= 0 And <= 100", COleVariant(-0.5), false},
        {"<> 0", COleVariant(0), false},
        {"[Qty] > 0 Or [Qty] = -1", COleVariant(-1), true},
        {"Qty > 0", COleVariant(3), true},
        {"In (Yes, No)", COleVariant(true), true},
        {"In (\"Open\", \"Awarded\", \"Lost\")", COleVariant("lost"), true},
        {"In (\"Open\", \"Awarded\", \"Lost\")", COleVariant("Closed"), false},
        {"Not In (1, 2)", COleVariant(2), false},
        {"Not In (1, 2)", COleVariant(3), true},
        {"Like \"A*\"", COleVariant("apple"), true},
        {"Like \"A*\"", COleVariant("pear"), false},
        {"Not Like '*#*'", COleVariant("abc1"), false},
        {"Is Not Null", COleVariant::Null(), false},
        {"Is Not Null", COleVariant("x"), true},
        {"Is Null Or > 5", COleVariant(4), false},
        {"Not (> 5)", COleVariant(4), true},
        {"(< 0 Or > 10) And <> 99", COleVariant(99), false},
        {"Between #2024-01-01# And #2024-12-31#", COleVariant::Date(45352), true},
        {"> 0", COleVariant::Currency(1), true},
        {"\"x\"", COleVariant("X"), true},
        // Text is compared ignoring case in every script.
        {"In (\"Łódź\", \"Kraków\")", COleVariant("ŁÓDŹ"), true},
        {"<> \"бетон\"", COleVariant("БЕТОН"), false},
        {"Like \"É*\"", COleVariant("école"), true},
    };
    // The field name "Qty" is what lets "[Qty]" and a bare "Qty" stand for the value under test;
    // streaming the rule names the failing row.
    for (const auto& c : cases)
        EXPECT_EQ(dao::ValidationRule::Parse(c.rule, "Qty").Accepts(c.value), c.accepted) << c.rule;
}

TEST(ValidationRule, OtherFormsCannotBeStored)
{
    // These cover a function call, another field, unclosed or incomplete syntax, a bad pattern,
    // and numbers past the range of a double ("1e999", "-1e400").
    for (const char* rule : {"Len([Qty]) > 2", "> [Other]", "In (1, 2", "Between 1", "Like 5", "Qty +",
                             "Date()", "Is 5", "= Foo", "Like \"[a\"", "Between 1 And 1e999", "< -1e400"}) {
        try {
            dao::ValidationRule::Parse(rule, "Qty");
            // Reached only when Parse returns instead of throwing.
            ADD_FAILURE() << "stored: " << rule;
        } catch (const CDaoException& e) {
            EXPECT_EQ(e.ErrorCode(), daoErrBadValidationRule) << rule;
            // The message must quote the refused rule so a user can find it.
            EXPECT_NE(e.Description().find(rule), std::string::npos) << e.Description();
        }
    }
}

} // namespace
