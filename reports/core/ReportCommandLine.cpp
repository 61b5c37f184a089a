#include "reports/core/ReportCommandLine.h"

namespace {

std::string FlagName(const std::string& a)
{
    std::string name;
    for (char c : a.substr(1))
        name += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
}

// "-x" is always a switch; "/x" only when it is one of the system's own,
// since a path starts with '/' too.
bool IsFlag(const std::string& a)
{
    if (a.size() < 2) return false;
    if (a[0] == '-') return true;
    if (a[0] != '/') return false;
    const std::string name = FlagName(a);
    return name == "p" || name == "pt" || name == "dde" || name == "automation" || name == "embedding";
}

} // namespace

ReportShellCommand ParseReportCommandLine(const std::vector<std::string>& args)
{
    ReportShellCommand cmd;
    bool print = false, printTo = false;
    std::vector<std::string> names;
    for (const auto& a : args) {
        if (IsFlag(a)) {
            const std::string flag = FlagName(a);
            if (flag == "p")
                print = true;
            else if (flag == "pt")
                printTo = true;
            else
                return ReportShellCommand{}; // embedding, automation and the like open nothing
        } else {
            names.push_back(a);
        }
    }
    if (names.empty()) return cmd;
    cmd.File = names[0];
    if (printTo) {
        if (names.size() < 2) return ReportShellCommand{};
        cmd.Command = ReportShellCommand::PrintTo;
        cmd.Printer = names[1];
    } else {
        cmd.Command = print ? ReportShellCommand::Print : ReportShellCommand::Open;
    }
    return cmd;
}
