#pragma once
// A report: its text (rich or plain) and the report file it was loaded from
// or saved to. The text lives in the document; the report view shows it.
//
// A report file (*.trf) is the text alone, as RTF or as plain text; its
// first bytes decide how it loads. A word-processor document opens inactive
// and read-only: Save never writes over it, only Save As to another name.

#include "platform/ui/Document.h"
#include "reports/ReportDocumentState.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QTextDocument;

// The report document template's document string: no window title, document
// name, new-file name, filter, extension, registry file type and its name.
inline constexpr const char* ReportDocString =
    "\nTender Report Doc\nTender Report\nTender Report Files (*.trf)\n.trf\nTender.Doc\nTender Report Doc";
inline constexpr unsigned ReportTemplateId = 301;

class CReportDoc : public CDocument, public ReportDocumentState
{
    Q_OBJECT
public:
    CReportDoc();
    ~CReportDoc() override;

    bool IsRtf = false;
    bool NewReport = false;
    bool WordDocument = false;
    bool OpenFailed = false;
    // The largest report file opened; a report is never saved larger, so
    // that every file saved opens again.
    std::size_t MaxFileBytes;
    // From this size on, a report file is read as lines where it can be.
    std::size_t FileLinesFromBytes = std::size_t(256) << 10;

    // The whole text: a print still going into the report's window is
    // finished first.
    QTextDocument* Text() const;

    // What the report view reads.
    bool IsRichText() const override { return IsRtf; }
    bool IsNewReport() const override { return NewReport; }
    bool IsWordDocument() const override { return WordDocument; }
    QTextDocument* ReportText() const override { return text.get(); }
    std::unique_ptr<ReportFileLines> TakeFileLines() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path) override;
    // Closing a report saves the report fonts, unless it is a word-processor
    // document or its opening failed.
    void OnCloseDocument() override;

    // The file's text into the document: false when it cannot be read, why
    // in readError (empty when the user cancelled). richLinesTried: a long
    // rich-text file was found to be more than lines already.
    bool LoadReport(std::string_view bytes, bool richLinesTried = false);
    // The bytes of the report file, after the conversion questions for a
    // text report.
    std::string StoreReport();

    void OnFileSave();
    void OnFileSaveAs();
    // The title without what the view adds to it (" - RTF Document").
    QString ProposedFileName() const override;

private:
    enum class LinesRead
    {
        Read,
        NotLines,
        Stopped,
        Failed, // readError says why
    };
    // A rich-text file read as lines from its pieces (bytes in all):
    // progress, with Cancel.
    LinesRead LoadRichLines(const std::function<bool(std::string&)>& source, std::size_t bytes);

    std::unique_ptr<QTextDocument> text;
    std::unique_ptr<ReportFileLines> fileLines;
    std::string readError;
    // The word-processor file this report was read from; never written.
    std::string WordDocumentPath;
};
