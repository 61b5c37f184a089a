#pragma once
// What the command line asks of the program about report files, as the
// system's file associations call it: "parlowen FILE.trf" opens the report;
// "parlowen /p FILE.trf" prints it and ends; "parlowen /pt FILE.trf PRINTER"
// prints it on the named printer and ends. Nothing else opens anything.

#include <string>
#include <vector>

struct ReportShellCommand
{
    enum Kind
    {
        Nothing,
        Open,
        Print,
        PrintTo
    } Command = Nothing;
    std::string File;
    std::string Printer;
};

// args without the program's name.
ReportShellCommand ParseReportCommandLine(const std::vector<std::string>& args);
