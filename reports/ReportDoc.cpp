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

#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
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

// A report file read with ordinary reads, a piece at a time: another
// program may shorten it, lengthen it or write over it meanwhile, and then
// what was read is not one file. Such a reading fails; it never shows part
// of one file and part of another.
class ReportFileReader
{
public:
    static constexpr std::size_t Piece = std::size_t(1) << 20;

    // fd: a regular file, opened: what fstat said of it when it was opened.
    ReportFileReader(int fd, const struct stat& opened) : fd(fd), opened(opened) {}

    std::size_t Size() const { return std::size_t(opened.st_size); }

    // Appends the next piece of at most Piece bytes, or no more than limit
    // in all; false at the end, on an error and once the file changed.
    bool Next(std::string& out, std::size_t limit = std::size_t(-1))
    {
        if (ended) return false;
        // One byte past the size the file had tells that it grew.
        std::size_t want = std::min(Piece, limit - std::min(limit, read));
        want = std::min<std::size_t>(want, Size() + 1 - read);
        if (want == 0) return ended = true, false;
        const std::size_t had = out.size();
        out.resize(had + want);
        ssize_t n;
        do
            n = ::read(fd, out.data() + had, want);
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            out.resize(had);
            Fail(errno);
            return false;
        }
        out.resize(had + std::size_t(n));
        read += std::size_t(n);
        if (read > Size() || (n == 0 && read < Size())) changed = true;
        if (n == 0 || changed) return ended = true, false;
        return true;
    }
    // The file to its end, all of it read so far.
    std::string Whole(std::size_t limit)
    {
        std::string bytes;
        bytes.reserve(std::min(limit, Size() + 1));
        while (Next(bytes, limit))
            ;
        return bytes;
    }
    // What is left of the file is passed over, so that a change to any of it counts.
    void Finish()
    {
        std::string rest;
        while (Next(rest))
            rest.clear();
    }
    // Read again from its first byte; a change since the first reading still counts.
    bool Rewind()
    {
        if (failed || changed) return false;
        if (::lseek(fd, 0, SEEK_SET) != 0) {
            Fail(errno);
            return false;
        }
        read = 0;
        ended = false;
        return true;
    }

    bool Failed() const { return failed; }
    // A write since the file was opened leaves its size and times changed.
    // A rename over its name or its removal (as an editor saves) takes a
    // link from the file being read and so moves its ctime, though not a
    // byte of it changed: the ctime counts only while its links stay.
    bool Changed()
    {
        if (changed || failed) return changed;
        struct stat now;
        if (::fstat(fd, &now) != 0) return false;
        const bool ctimeMoved =
            now.st_ctim.tv_sec != opened.st_ctim.tv_sec || now.st_ctim.tv_nsec != opened.st_ctim.tv_nsec;
        changed = now.st_size != opened.st_size || now.st_mtim.tv_sec != opened.st_mtim.tv_sec ||
                  now.st_mtim.tv_nsec != opened.st_mtim.tv_nsec ||
                  (ctimeMoved && now.st_nlink == opened.st_nlink);
        return changed;
    }
    QString Error() const { return error; }

private:
    void Fail(int code)
    {
        failed = ended = true;
        error = QString::fromLocal8Bit(std::strerror(code));
    }

    int fd;
    struct stat opened;
    std::size_t read = 0;
    bool ended = false, failed = false, changed = false;
    QString error;
};

// A report file opened for reading, or why not. Opened without waiting and
// looked at as opened: a pipe named like a report would hold the program
// until something wrote to it, and a look at the name before the open could
// be at another file than the one opened.
class OpenedReportFile
{
public:
    explicit OpenedReportFile(const std::string& path)
    {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            why = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        if (::fstat(fd, &st) != 0)
            why = QString::fromLocal8Bit(std::strerror(errno));
        else if (S_ISDIR(st.st_mode))
            why = QStringLiteral("It is a folder, not a file.");
        else if (!S_ISREG(st.st_mode))
            why = QStringLiteral("It is not an ordinary file.");
        else if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    ~OpenedReportFile()
    {
        if (fd >= 0) ::close(fd);
    }
    OpenedReportFile(const OpenedReportFile&) = delete;
    OpenedReportFile& operator=(const OpenedReportFile&) = delete;

    bool Ok() const { return why.isEmpty(); }
    QString Why() const { return why; }
    int Descriptor() const { return fd; }
    const struct stat& Stat() const { return st; }

private:
    int fd = -1;
    struct stat st = {};
    QString why;
};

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

namespace {

// Which report file could not be opened, and why.
void CannotOpen(const std::string& path, const QString& why)
{
    AfxMessageBox(QStringLiteral("Cannot open the file %1.\n%2").arg(ToQ(path), why),
                  MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

bool CReportDoc::OnOpenDocument(const std::string& path)
{
    if (!CDocument::OnOpenDocument(path)) {
        OpenFailed = true;
        return false;
    }
    const OpenedReportFile file(path);
    if (!file.Ok()) {
        CannotOpen(path, file.Why());
        OpenFailed = true;
        return false;
    }
    const auto tooLarge = [&] {
        AfxMessageBox("This file is too large to be opened as a report.");
        OpenFailed = true;
        return false;
    };
    ReportFileReader reader(file.Descriptor(), file.Stat());
    // A file tells its size before anything is read.
    if (reader.Size() > MaxFileBytes) return tooLarge();
    const auto cannotRead = [&] {
        if (reader.Changed())
            CannotOpen(path,
                       QStringLiteral("The file was changed by another program while it was being read. "
                                      "Open it again."));
        else
            CannotOpen(path, reader.Error());
        OpenFailed = true;
        return false;
    };
    try {
        // A long rich-text file is read as lines a piece at a time, never
        // held whole; any other file, or one that is more than lines, whole.
        bool linesTried = false;
        if (reader.Size() >= FileLinesFromBytes) {
            std::string first;
            reader.Next(first);
            if (reader.Failed() || reader.Changed()) return cannotRead();
            if (ProbeReportFile(first) == ReportFileKind::RichText) {
                linesTried = true;
                const std::size_t size = reader.Size();
                const LinesRead read = LoadRichLines(
                    [&](std::string& more) {
                        if (first.empty()) return reader.Next(more);
                        more += first;
                        first.clear();
                        return true;
                    },
                    size);
                if (read == LinesRead::Read) reader.Finish();
                if (reader.Failed() || reader.Changed()) {
                    fileLines.reset();
                    return cannotRead();
                }
                if (read == LinesRead::Stopped) {
                    OpenFailed = true;
                    return false;
                }
                if (read == LinesRead::Failed) {
                    CannotOpen(path, ToQ(readError));
                    OpenFailed = true;
                    return false;
                }
                if (read == LinesRead::Read) {
                    WordDocument = false;
                    IsRtf = true;
                    text->clear();
                    text->setModified(false);
                    AddToRecentFiles(path);
                    return true;
                }
            }
            if (!reader.Rewind()) return cannotRead();
        }
        // A file that grew since it was opened is read no further than the limit.
        const std::string bytes = reader.Whole(MaxFileBytes + 1);
        // Half a file is not the report.
        if (reader.Failed() || reader.Changed()) return cannotRead();
        if (bytes.size() > MaxFileBytes) return tooLarge();
        if (!LoadReport(bytes, linesTried)) {
            if (!readError.empty()) CannotOpen(path, ToQ(readError));
            OpenFailed = true;
            return false;
        }
    } catch (const std::bad_alloc&) {
        fileLines.reset();
        text->clear();
        return tooLarge();
    }
    if (WordDocument) WordDocumentPath = path;
    AddToRecentFiles(path);
    return true;
}

std::unique_ptr<ReportFileLines> CReportDoc::TakeFileLines()
{
    return std::move(fileLines);
}

CReportDoc::LinesRead CReportDoc::LoadRichLines(const std::function<bool(std::string&)>& source,
                                                std::size_t bytes)
{
    auto lines = std::make_unique<ReportFileLines>();
    CWorkProgress progress(AfxGetMainWnd(), QStringLiteral("Opening the report..."));
    readError.clear();
    const long total = long(bytes >> 10);
    const FileLinesRead read = ReadRtfLines(
        source, *lines, [&](std::size_t at) { return progress.Step(long(at >> 10), total); }, readError);
    progress.Finish();
    switch (read) {
    case FileLinesRead::Read:
        fileLines = std::move(lines);
        return LinesRead::Read;
    case FileLinesRead::NotLines:
        return LinesRead::NotLines;
    case FileLinesRead::Stopped:
        return LinesRead::Stopped;
    case FileLinesRead::Failed:
        return LinesRead::Failed;
    }
    return LinesRead::NotLines;
}

bool CReportDoc::LoadReport(std::string_view bytes, bool richLinesTried)
{
    WordDocument = false;
    readError.clear();
    fileLines.reset();
    text->clear();
    const ReportFileKind kind = ProbeReportFile(bytes);
    if (kind == ReportFileKind::PlainText && bytes.size() >= FileLinesFromBytes) {
        auto lines = std::make_unique<ReportFileLines>();
        if (ReadTextLines(DecodePlainText(bytes), *lines)) {
            fileLines = std::move(lines);
            IsRtf = false;
            text->setModified(false);
            return true;
        }
    }
    if (kind == ReportFileKind::RichText && bytes.size() >= FileLinesFromBytes && !richLinesTried) {
        // In pieces, as from the file: the reader lets each go once it is
        // read, so that the bytes are not held twice.
        std::size_t given = 0;
        const LinesRead read = LoadRichLines(
            [&](std::string& more) {
                if (given == bytes.size()) return false;
                const std::string_view piece = bytes.substr(given, ReportFileReader::Piece);
                more.append(piece);
                given += piece.size();
                return true;
            },
            bytes.size());
        if (read == LinesRead::Read) {
            IsRtf = true;
            text->setModified(false);
            return true;
        }
        // Cancelled: the report is not opened.
        if (read == LinesRead::Stopped) return false;
        if (read == LinesRead::Failed) return false;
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
            readError = read.Error;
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

QString CReportDoc::ProposedFileName() const
{
    QString name = GetTitle();
    for (const char* kind : {" - RTF Document", " - Text Document", " - Inactive Word Document"})
        if (name.endsWith(QLatin1String(kind))) {
            name.chop(int(std::strlen(kind)));
            break;
        }
    // A text or word-processor file is proposed as a report file of its name.
    const QFileInfo file(name);
    if (!file.suffix().isEmpty() && file.suffix().compare(QLatin1String("trf"), Qt::CaseInsensitive) != 0)
        name = file.completeBaseName();
    return name;
}
