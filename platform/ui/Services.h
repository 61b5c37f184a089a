#pragma once
// What the program asks of the system around it.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include <string>
#include <vector>

// The login name of the effective user; empty when the system has none.
std::string GetLoginName();

// The user's regional formats, taken once from QLocale::system(); the
// program's logic takes them as data.
struct RegionalFormats
{
    std::string decimalPoint;   // "."
    std::string groupSeparator; // ","
    std::string currencySymbol; // "R", "$", "€"
    bool currencySymbolFirst = true;
    std::string currencyPositive; // 1234.5 in the currency format: "R1,234.50"
    std::string currencyNegative; // -1234.5: "-R1,234.50" or "(R1,234.50)"
    std::string shortDateFormat;  // the pattern, e.g. "dd/MM/yyyy"
    std::string shortDateSample;  // the sample date in the short format, e.g. "20/04/2001"
};
// The sample date defaults to 20 April 2001, the date the date order is
// detected from.
RegionalFormats GetRegionalFormats(int sampleYear = 2001, int sampleMonth = 4, int sampleDay = 20);

// Only http, https and mailto addresses are opened; anything else (file:,
// javascript:, a bare name, ...) is refused and gives false.
bool IsOpenableAddress(const std::string& address);
bool OpenAddress(const std::string& address);

// Starts a program without a shell and without waiting; a bare name is looked
// up on the PATH. False when it could not be started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments = {});
// Runs a program without a shell and waits for it (at most timeoutMs; one
// still running then is left to run). Its exit code; -1 when it could not be
// started or did not end in time; output, when given, gets what it wrote.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments, int timeoutMs,
               std::string* output = nullptr);
// The full path of a program on the PATH, empty when it is not installed.
std::string FindProgram(const std::string& program);
inline bool IsProgramInstalled(const std::string& program)
{
    return !FindProgram(program).empty();
}
