/*
 * Checks how command-line arguments become an open, print or print-to request, and how the saved
 * window show state is loaded and written.
 */
#include "reports/core/ReportCommandLine.h"
#include "reports/core/ReportShowCmd.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportCommandLine, OpensPrintsOrDoesNothing)
{
    using K = ReportShellCommand;
    struct Case
    {
        std::vector<std::string> args;
        K::Kind kind;
        const char* file;
        const char* printer;
    } cases[] = {
        {{}, K::Nothing, "", ""},
        {{"/home/u/Harbour.trf"}, K::Open, "/home/u/Harbour.trf", ""},
        {{"/p", "/home/u/Harbour.trf"}, K::Print, "/home/u/Harbour.trf", ""},
        {{"-P", "r.trf"}, K::Print, "r.trf", ""},
        {{"/pt", "r.trf", "Office Laser", "driver", "port"}, K::PrintTo, "r.trf", "Office Laser"},
        {{"/pt", "r.trf"}, K::Nothing, "", ""},
        {{"/Embedding"}, K::Nothing, "", ""},
        {{"-x", "r.trf"}, K::Nothing, "", ""},
        {{"/pt/x.trf"}, K::Open, "/pt/x.trf", ""},
    };
    // /p and -P print the next argument. /pt needs both a file and a printer, otherwise it does
    // nothing, and it keeps only the printer name from the arguments after it. /Embedding and
    // unknown switches do nothing, and "/pt/x.trf" is taken as a path to open.
    for (const auto& c : cases) {
        const auto cmd = ParseReportCommandLine(c.args);
        EXPECT_EQ(cmd.Command, c.kind) << testing::PrintToString(c.args);
        EXPECT_EQ(cmd.File, c.file) << testing::PrintToString(c.args);
        EXPECT_EQ(cmd.Printer, c.printer) << testing::PrintToString(c.args);
    }
}

TEST(ReportShowCmd, WrittenOnlyWhenChangedAndReadWithTheCurrentValueAsDefault)
{
    MemoryProfileStore profile;
    ReportShowState state;
    LoadReportShowCmd(profile, state);
    EXPECT_EQ(state.ShowCmd, 1);
    SaveReportShowCmd(profile, state);
    EXPECT_EQ(profile.WriteCount(), 0);
    state.ShowCmd = 3;
    SaveReportShowCmd(profile, state);
    // Saving the same value a second time writes nothing more.
    SaveReportShowCmd(profile, state);
    EXPECT_EQ(profile.WriteCount(), 1);
    ReportShowState next;
    LoadReportShowCmd(profile, next);
    EXPECT_EQ(next.ShowCmd, 3);
}

} // namespace
