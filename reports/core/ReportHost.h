#pragma once
// What the report engine needs of the windows around it: the report it writes
// into, the questions and messages it shows, the wait cursor.

#include <string>

// A report view taking the engine's lines.
class ReportOutput
{
public:
    virtual ~ReportOutput() = default;
    // The list kind of the printout the report shows (-1 for a report file).
    virtual int ReportKind() const = 0;
    // One line ending in "\r\n", its running index from 0 per print, and its
    // ReportLineStyle code.
    virtual void AddReportLine(const std::string& text, int lineIndex, int style) = 0;
    // Around the lines of one print: a report shows its lines once the print
    // has ended, not while they arrive.
    virtual void BeginReport() {}
    virtual void EndReport() {}
};

enum class ReportMessageIcon
{
    None,
    Information,
    Warning,
    Error,
};

class ReportHost
{
public:
    virtual ~ReportHost() = default;
    // An open report whose printout is of this kind; null when none is open.
    virtual ReportOutput* FindReport(int listKind) = 0;
    // OK (true) or Cancel.
    virtual bool AskOkCancel(const std::string& text) = 0;
    // Opens a new, visible, untitled report; its view takes the engine's
    // ListKind over and sets it back to -1. Null when that failed.
    virtual ReportOutput* OpenNewReport() = 0;
    virtual void ShowMessage(const std::string& text, const std::string& caption, ReportMessageIcon icon) = 0;
    // Told the rows printed so far and the rows of the print (-1 when not
    // known) after every row; false (the user cancelled) ends the print
    // after that row.
    virtual bool ContinuePrint(long done, long total)
    {
        (void)done;
        (void)total;
        return true;
    }
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
};
