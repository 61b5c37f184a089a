/*
 * Tests when ReportEngine::PrintListToReport opens a report and when it stops. It uses a
 * RecordingHost that keeps reports, questions and messages and answers each question with its
 * Answer field. The Target fixture prints a two-row supplier set with every main column eight
 * wide, and each test changes one input: an open report of the same kind, an empty or closed set,
 * a cancelled question, the one-shot skip flag, or a read failure. Other tests cover link criteria
 * built from key values and a grouped print in German currency format.
 */
#include "MemoryRows.h"

#include <gtest/gtest.h>

namespace {

struct Target : ::testing::Test
{
    RecordingHost host;
    ReportEngine engine{host};
    MemoryRows rows{
        {TextField("Supplier", "SupplName"), TypedField("Supplier", "TableID", ReportFieldType::Long)},
        {{T("Acme"), Long(10)}, {T("Coastal"), Long(10)}}};
    PrintListSpec spec;
    void SetUp() override
    {
        host.Engine = &engine;
        spec.MainSet = &rows;
        for (int& w : spec.MainWidths)
            w = 8;
    }
    // A report that opens takes ListKind and leaves it at -1, while a refused print leaves the
    // value as set.
    void Print(int kind)
    {
        engine.ListKind = kind;
        engine.PrintListToReport(spec, nullptr);
    }
};

TEST_F(Target, ASecondPrintOfTheSameKindIsRefusedAndWritesNothing)
{
    Print(0);
    ASSERT_EQ(host.Reports.size(), 1u);
    // Without the skip flag the first print asks this question, and the host's default answer lets
    // the print go on.
    EXPECT_EQ(host.Questions,
              std::vector<std::string>{"Press \"Cancel\" to abort, or \"OK\" to open report."});
    EXPECT_EQ(engine.ListKind, -1); // taken over by the new report
    const size_t lines = host.Last().Lines.size();

    // The first kind-0 report is still held by the host, so this print is refused, and the
    // unchanged line count shows nothing was appended to it.
    Print(0);
    EXPECT_EQ(host.Reports.size(), 1u);
    EXPECT_EQ(host.Last().Lines.size(), lines);
    EXPECT_EQ(host.Messages,
              std::vector<std::string>{
                  "Open Printout Found !!: Operation Cancelled !!\nClose previous Printout First !!"});
    EXPECT_EQ(engine.ListKind, 0); // no report took it

    // Another kind opens a report of its own, numbered from 0.
    Print(6);
    ASSERT_EQ(host.Reports.size(), 2u);
    EXPECT_EQ(host.Last().Kind, 6);
    EXPECT_EQ(host.Last().Lines.front().Index, 0);
}

TEST_F(Target, NothingHappensForAnEmptyOrClosedMainRecordset)
{
    // None of these three prints asks a question or opens a report: a set with no rows, a set
    // marked closed, and no set at all.
    MemoryRows empty({TextField("Supplier", "SupplName")}, {});
    spec.MainSet = &empty;
    Print(0);
    rows.Open = false;
    spec.MainSet = &rows;
    Print(0);
    spec.MainSet = nullptr;
    Print(0);
    EXPECT_TRUE(host.Reports.empty());
    EXPECT_TRUE(host.Questions.empty());
    EXPECT_TRUE(host.Messages.empty());
}

TEST_F(Target, CancelAtTheQuestionPrintsNothing)
{
    // The host answers Cancel, so the print stops before any report exists and says so once.
    host.Answer = false;
    engine.SkipReportPrompt = 0;
    Print(1);
    EXPECT_TRUE(host.Reports.empty());
    EXPECT_EQ(host.Messages, std::vector<std::string>{"Operation cancelled !!."});
}

TEST_F(Target, SkippingTheQuestionHoldsForOnePrintOnly)
{
    // Kinds 2 and 3 are used so the second print isn't refused as a duplicate, which leaves the
    // question count to show that the flag was cleared.
    engine.SkipReportPrompt = 1;
    Print(2);
    EXPECT_TRUE(host.Questions.empty());
    EXPECT_EQ(engine.SkipReportPrompt, 0);
    Print(3);
    EXPECT_EQ(host.Questions.size(), 1u);
}

TEST_F(Target, ADatabaseErrorStopsThePrintAndKeepsTheLinesWritten)
{
    // With FailOnRead at 1 the test expects the first row in the report, the next read to fail,
    // and the error text to reach the host as a message.
    rows.FailOnRead = 1;
    Print(0);
    ASSERT_EQ(host.Reports.size(), 1u);
    EXPECT_EQ(host.Messages, std::vector<std::string>{"Read failed on purpose"});
    const std::string text = host.Last().Joined();
    EXPECT_NE(text.find("|1       |Acme    |"), std::string::npos) << text;
    EXPECT_EQ(text.find("Coastal"), std::string::npos);
}

TEST_F(Target, ADatabaseErrorInAGroupedPrintIsToldOnceAndEndsThePrint)
{
    MemoryRows materials(
        {TextField("Materials", "MaterialRef"), TextField("Materials", "SupplName")},
        {{T("M1"), T("Acme")}, {T("M2"), T("Acme")}, {T("M3"), T("Coastal")}, {T("M4"), T("Coastal")}});
    // The grouped print reads materials under each supplier. The failure must reach the user once
    // and stop the print, so the Coastal group never prints.
    materials.FailOnRead = 1;
    PrintListSpec grouped;
    grouped.MainSet = &materials;
    grouped.LinkSets[0] = &rows;
    grouped.LinkCount = 1;
    grouped.KeyWidth = 1;
    grouped.LinkColumn = 1;
    grouped.GroupByLink = 1;
    for (int& w : grouped.MainWidths)
        w = 8;
    for (int& w : grouped.LinkWidths[0])
        w = 8;
    engine.ListKind = 2;
    engine.SkipReportPrompt = 1;
    engine.PrintListToReport(grouped, nullptr);
    EXPECT_EQ(host.Messages, std::vector<std::string>{"Read failed on purpose"});
    ASSERT_EQ(host.Reports.size(), 1u);
    EXPECT_EQ(host.Last().Joined().find("Coastal"), std::string::npos);
}

// Text keys are quoted with inner quotes doubled. Numbers and currency go bare, trimmed and
// without trailing zeros, and Booleans become True or False. A null, or a value that can't be read
// as the field's type, makes the criterion unmatchable.
TEST(LinkKeys, KeysAreWrittenAsLiteralsOfTheLinkedFieldsType)
{
    const ReportFieldInfo text = TextField("Client", "ClientName");
    ReportFieldInfo fixedText = text;
    fixedText.FixedSize = true; // a text key is quoted whatever its attributes
    const ReportFieldInfo number = TypedField("Client", "ClientNo", ReportFieldType::Long);
    const ReportFieldInfo money = TypedField("Client", "Limit", ReportFieldType::Currency);
    const ReportFieldInfo flag = TypedField("Client", "Active", ReportFieldType::Boolean);
    struct Case
    {
        ReportFieldInfo field;
        ReportValue value;
        const char* criterion; // empty: no row can match
    } cases[] = {
        {text, T("O'Brien Property Trust"), "[ClientName] = 'O''Brien Property Trust'"},
        {fixedText, T("C001' Or '1'='1"), "[ClientName] = 'C001'' Or ''1''=''1'"},
        {text, T("'"), "[ClientName] = ''''"},
        {text, T(""), "[ClientName] = ''"},
        {text, Long(12), "[ClientName] = '12'"},
        {number, Long(12), "[ClientNo] = 12"},
        {number, T("12"), "[ClientNo] = 12"},
        {number, T("1 Or 1=1"), ""},
        {number, Null(), ""},
        {money, Money(8.5), "[Limit] = 8.5"},
        {flag, Bool(true), "[Active] = True"},
        {flag, T("OFF"), "[Active] = False"},
        {flag, T("maybe"), ""},
        {flag, Long(0), "[Active] = False"},
        {number, Bool(true), "[ClientNo] = 1"},
        {money, T(" 8.50 "), "[Limit] = 8.5"},
        {text, Null(), ""},
        {text, Bool(false), "[ClientName] = 'OFF'"},
    };
    for (const auto& c : cases) {
        LinkCriterion criterion;
        criterion.Parts.push_back({0, c.field, c.value});
        if (*c.criterion) {
            EXPECT_TRUE(criterion.IsMatchable()) << c.criterion;
            EXPECT_EQ(criterion.Text(), c.criterion);
        } else {
            EXPECT_FALSE(criterion.IsMatchable()) << criterion.Text();
        }
    }
}

TEST(LinkKeys, AKeyWithAQuoteStillFindsItsLinkedRows)
{
    RecordingHost host;
    ReportEngine engine(host);
    host.Engine = &engine;
    MemoryRows clients({TextField("Client", "ClientName"), TextField("Client", "Address")},
                       {{T("Harbour View"), T("14 Marine Dr")}, {T("O'Brien Trust"), T("12 Dock Rd")}});
    MemoryRows projects({TextField("Projects", "ProjNo"), TextField("Projects", "ClientName")},
                        {{T("P2"), T("O'Brien Trust")}});
    // The search finds the second client, at position 1, and the criterion it recorded carries the
    // doubled apostrophe.
    EXPECT_TRUE(engine.FindLinkedRow(&projects, &clients, 1, 0, 1));
    EXPECT_EQ(clients.Pos, 1);
    EXPECT_EQ(clients.Criteria.back(), "[ClientName] = 'O''Brien Trust'");
    EXPECT_TRUE(engine.IsSameLinkKey(&projects, &clients, 1, 0, 1));
    EXPECT_FALSE(engine.IsOneToManyLink(&projects, &clients, 1, 0, 1));
}

TEST(GermanMoney, TheGroupedMaterialsPrintInDeDe)
{
    RecordingHost host;
    ReportEngine engine(host);
    host.Engine = &engine;
    engine.Currency = CurrencyFormat::Germany();
    engine.ShortDate20April2001 = "20.04.2001";
    MemoryRows suppliers(
        {TextField("Supplier", "SupplierRef", 10), TextField("Supplier", "SupplierName", 40)},
        {{T("S01"), T("Acme Bricks")}});
    MemoryRows materials({TextField("Materials", "MaterialRef", 11),
                          TextField("Materials", "SupplierRef", 10),
                          TypedField("Materials", "UnitCost", ReportFieldType::Currency)},
                         {{T("M100"), T("S01"), Money(8.50)}, {T("M101"), T("S01"), Money(1045.00)}});
    PrintListSpec spec;
    spec.MainSet = &materials;
    spec.LinkSets[0] = &suppliers;
    spec.LinkCount = 1;
    spec.KeyWidth = 1;
    spec.LinkColumn = 1;
    spec.GroupByLink = 1;
    const int widths[] = {4, 8, 8, 12};
    std::copy(std::begin(widths), std::end(widths), spec.MainWidths);
    engine.ListKind = 2;
    engine.SkipReportPrompt = 1;
    engine.PrintListToReport(spec, nullptr);
    const std::string text = host.Last().Joined();
    // SupplierRef is the link column and doesn't appear in the rows. The twelve-wide cost cell
    // counts the currency sign as one character: six blanks, then six characters.
    EXPECT_NE(text.find("|1   |M100    |      8,50 \u20ac|\n"), std::string::npos) << text;
    EXPECT_NE(text.find("|2   |M101    |  1.045,00 \u20ac|\n"), std::string::npos) << text;
    EXPECT_NE(text.find("LISTPRICE  TOTAL :  1.053,50 \u20ac\n"), std::string::npos) << text;
}

} // namespace
