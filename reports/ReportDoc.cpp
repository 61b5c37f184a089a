#include "reports/ReportDoc.h"

#include "app/AppFrame.h"
#include "app/core/CommandIds.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WorkProgress.h"
#include "reports/ReportFileLines.h"
#include "reports/ReportProfile.h"
#include "reports/ReportView.h"
#include "reports/RichTextDocument.h"
#include "reports/core/PlainText.h"
#include "reports/core/ReportFileProbe.h"
#include "reports/core/ReportFonts.h"
#include "reports/core/RtfReader.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>

#include <algorithm>

#include <sys/mman.h>
#include <unistd.h>

namespace {

const char* const WordDocumentNotice =
    "This is a Microsoft Word document. To load, either\nCopy to Clipboard from Word Application, then "
    "Paste\n"
    "into this Application's New document, or Save the \ndocument into \"Rich Edit Format\", using the Word\n"
    "application, and then use standard \"File\" menu load.";
const char* const ConvertQuestion =
    "Do you wish to convert this TEXT document to Rich\nText Format (RTF) for use with Graphic objects ?";
const char* const ConvertWarning =
    "You are about to convert this TEXT document to RTF format !!\n\nNOTE: Some "
    "SYSTEM documents MUST stay as TEXT !!\n\n               OK to continue ?";

bool SameFile(const std::string& a, const std::string& b)
{
    const QFileInfo fa(ToQ(a)), fb(ToQ(b));
    if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// A report file opened or saved heads the Report menu's recent files, however
// it was reached (the menu, the command line, Save As).
void AddToRecentFiles(const std::string& path)
{
    if (auto* main = AppFrame()) main->AddToRecentFileList(path);
}

} // namespace

CReportDoc::CReportDoc() : MaxFileBytes(MaxReportFileBytes), text(std::make_unique<QTextDocument>())
{
    MapCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    MapCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    // Every window of the report closes with it, once the save question is answered.
    MapCommand(ID_FILE_CLOSE, [this] {
        if (SaveModified()) OnCloseDocument();
    });
}

CReportDoc::~CReportDoc() = default;

QTextDocument* CReportDoc::Text() const
{
    for (CView* view : GetViews())
        if (auto* report = dynamic_cast<CReportView*>(view)) report->CompleteLines();
    return text.get();
}

bool CReportDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument()) return false;
    SetTitle(QStringLiteral("Parlowen Report"));
    IsRtf = true;
    NewReport = true;
    return true;
}

bool CReportDoc::OnOpenDocument(const std::string& path)
{
    if (!CDocument::OnOpenDocument(path)) {
        OpenFailed = true;
        return false;
    }
    QFile file(ToQ(path));
    if (!file.open(QIODevice::ReadOnly)) {
        AfxMessageBox(QStringLiteral("Cannot open the file %1.\n%2").arg(ToQ(path), file.errorString()));
        OpenFailed = true;
        return false;
    }
    const auto tooLarge = [&] {
        AfxMessageBox("This file is too large to be opened as a report.");
        OpenFailed = true;
        return false;
    };
    // A file tells its size before anything is read.
    if (!file.isSequential() && std::size_t(file.size()) > MaxFileBytes) return tooLarge();
    // A file is read where it lies, and a long one given back to the
    // system as it is read; a device or pipe tells no size and may never
    // end, and gives its bytes in pieces: no more than the limit is read.
    const qint64 size = file.isSequential() ? 0 : file.size();
    if (uchar* mapped = std::size_t(size) >= FileLinesFromBytes ? file.map(0, size) : nullptr) {
        mappedBytes = true;
        const bool loaded =
            LoadReport(std::string_view(reinterpret_cast<const char*>(mapped), std::size_t(size)));
        mappedBytes = false;
        file.unmap(mapped);
        if (!loaded) {
            OpenFailed = true;
            return false;
        }
    } else {
        QByteArray bytes;
        while (std::size_t(bytes.size()) <= MaxFileBytes) {
            const QByteArray piece =
                file.read(std::min<qint64>(1 << 20, qint64(MaxFileBytes) + 1 - bytes.size()));
            if (piece.isEmpty()) break;
            bytes += piece;
        }
        if (file.error() != QFileDevice::NoError) {
            // Half a file is not the report.
            AfxMessageBox(QStringLiteral("Cannot open the file %1.\n%2").arg(ToQ(path), file.errorString()));
            OpenFailed = true;
            return false;
        }
        if (std::size_t(bytes.size()) > MaxFileBytes) return tooLarge();
        if (!LoadReport(std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
            OpenFailed = true;
            return false;
        }
    }
    if (WordDocument) WordDocumentPath = path;
    AddToRecentFiles(path);
    return true;
}

std::unique_ptr<ReportFileLines> CReportDoc::TakeFileLines()
{
    return std::move(fileLines);
}

bool CReportDoc::LoadReportLines(std::string_view bytes, bool rich)
{
    auto lines = std::make_unique<ReportFileLines>();
    if (!rich) {
        if (!ReadTextLines(DecodePlainText(bytes), *lines)) return false;
        fileLines = std::move(lines);
        return true;
    }
    CWorkProgress progress(AfxGetMainWnd(), QStringLiteral("Opening the report..."));
    std::string error;
    const long total = long(bytes.size() >> 10);
    const FileLinesRead read = ReadRtfLines(
        bytes, *lines,
        [&](std::size_t at) {
            // The bytes read are not needed again: a long file is not held
            // twice, once as its bytes and once as its lines.
            if (mappedBytes) {
                const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
                const std::size_t done = at / page * page;
                if (done > releasedBytes) {
                    madvise(const_cast<char*>(bytes.data()) + releasedBytes, done - releasedBytes,
                            MADV_DONTNEED);
                    releasedBytes = done;
                }
            }
            return progress.Step(long(at >> 10), total);
        },
        error);
    releasedBytes = 0;
    progress.Finish();
    switch (read) {
    case FileLinesRead::Read:
        fileLines = std::move(lines);
        return true;
    case FileLinesRead::NotLines:
        return false;
    case FileLinesRead::Stopped:
        readStopped = true;
        return false;
    case FileLinesRead::Failed:
        readError = error;
        return false;
    }
    return false;
}

bool CReportDoc::LoadReport(std::string_view bytes)
{
    WordDocument = false;
    fileLines.reset();
    text->clear();
    const ReportFileKind kind = ProbeReportFile(bytes);
    if (kind != ReportFileKind::WordDocument && bytes.size() >= FileLinesFromBytes) {
        readStopped = false;
        readError.clear();
        const bool rich = kind == ReportFileKind::RichText;
        if (LoadReportLines(bytes, rich)) {
            IsRtf = rich;
            text->setModified(false);
            return true;
        }
        // Cancelled: the report is not opened.
        if (readStopped) return false;
        if (!readError.empty()) {
            AfxMessageBox(readError);
            return false;
        }
    }
    switch (kind) {
    case ReportFileKind::WordDocument: {
        WordDocument = true;
        AfxMessageBox(WordDocumentNotice, MB_OK);
        IsRtf = true;
        // What can be read of it as rich text is shown; usually nothing.
        const RtfReadResult read = ReadRtf(bytes);
        if (read.Ok)
            RichDocumentToQt(read.Document, *text);
        else
            text->clear();
        break;
    }
    case ReportFileKind::RichText: {
        IsRtf = true;
        const RtfReadResult read = ReadRtf(bytes);
        if (!read.Ok) {
            AfxMessageBox(read.Error);
            return false;
        }
        RichDocumentToQt(read.Document, *text);
        break;
    }
    case ReportFileKind::PlainText:
        IsRtf = false;
        text->setPlainText(ToQ(DecodePlainText(bytes)));
        break;
    }
    text->setModified(false);
    return true;
}

std::string CReportDoc::StoreReport()
{
    if (!IsRtf && AfxMessageBox(ConvertQuestion, MB_YESNO) == IDYES &&
        MessageBoxNoOwner(ConvertWarning, QStringLiteral("WARNING !!"), MB_YESNO | MB_ICONSTOP) == IDYES)
        IsRtf = true;
    if (IsRtf) {
        // A print not yet in the text is written from its lines as they are.
        for (CView* view : GetViews())
            if (auto* report = dynamic_cast<CReportView*>(view))
                if (std::optional<std::string> bytes = report->StoredRtf()) return std::move(*bytes);
        return RtfOf(*Text());
    }
    return EncodePlainText(FromQ(PlainTextOf(*Text())));
}

bool CReportDoc::OnSaveDocument(const std::string& path)
{
    if (WordDocument && SameFile(path, WordDocumentPath)) {
        AfxMessageBox("This Word document is open read-only and is never written over.\n"
                      "Use \"Save As\" to keep the report under another name.");
        return false;
    }
    const auto saved = [&] {
        text->setModified(false);
        AddToRecentFiles(path);
        return CDocument::OnSaveDocument(path);
    };
    const auto cannotSave = [&](const QString& error) {
        AfxMessageBox(QStringLiteral("Cannot save the report as %1.\n%2").arg(ToQ(path), error));
        return false;
    };
    // A long print not yet in the text is written from its lines a piece
    // at a time, never held whole; past the limit, or with a line only the
    // text can take, it is saved as any report below.
    CReportView* lines = nullptr;
    for (CView* view : GetViews())
        if (auto* report = dynamic_cast<CReportView*>(view); report && report->ShowsStoredLines())
            lines = report;
    if (IsRtf && lines && lines->StoredTextBytes() <= MaxFileBytes) {
        QSaveFile file(ToQ(path));
        if (!file.open(QIODevice::WriteOnly)) return cannotSave(file.errorString());
        std::size_t written = 0;
        const bool whole = lines->WriteStoredRtf([&](std::string_view piece) {
            written += piece.size();
            return written <= MaxFileBytes &&
                   file.write(piece.data(), qint64(piece.size())) == qint64(piece.size());
        });
        if (whole) return file.commit() ? saved() : cannotSave(file.errorString());
        if (file.error() != QFileDevice::NoError) {
            const QString error = file.errorString();
            file.cancelWriting();
            return cannotSave(error);
        }
        file.cancelWriting();
    }
    const std::string bytes = StoreReport();
    if (bytes.size() > MaxFileBytes) {
        // A file that would not open again is not written; the report stays open as it is.
        AfxMessageBox(QStringLiteral("This report is too large to be saved as one report file (%1 MB; a "
                                     "report file holds up to %2 MB).\nPrint it, or print the list in "
                                     "shorter parts.")
                          .arg(qulonglong(bytes.size() >> 20))
                          .arg(qulonglong(MaxFileBytes >> 20)));
        return false;
    }
    // Written beside the target and renamed over it, so that a failed save
    // leaves the old file whole.
    QSaveFile file(ToQ(path));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.commit())
        return cannotSave(file.errorString());
    return saved();
}

void CReportDoc::OnCloseDocument()
{
    if (!WordDocument && !OpenFailed) {
        // The view's own copy counts: a text report converted on saving was
        // still shown as text.
        const auto* view = dynamic_cast<const CReportView*>(GetFirstView());
        TheReportFonts().ClosingViewIsRtf = (view ? view->IsRtf : IsRtf) ? 1 : 0;
        if (ProfileStore* store = ReportProfile()) SaveReportFonts(*store);
    }
    CDocument::OnCloseDocument();
}

void CReportDoc::OnFileSave()
{
    // A word-processor document is never saved over: Save asks for a name.
    if (WordDocument)
        DoSave(std::string(), true);
    else
        DoFileSave();
}

void CReportDoc::OnFileSaveAs()
{
    DoSave(std::string(), true);
}
