/*
 * Makes documents, their MDI child frames and their views through three factories, owns every
 * document it makes, and lists itself in a process-wide registry while it lives. OpenDocumentFile
 * is the way in: it brings up a document already open on the same file, or makes a document and a
 * frame whose new view is attached to it. It then starts the document empty or reads the file, and
 * ends with InitialUpdateFrame; a failed step destroys the frame and the document. DestroyDocument
 * is the only place a document leaves the list and is deleted.
 */
#include "platform/ui/DocTemplate.h"

#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"

#include <QFileInfo>
#include <QMdiArea>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace {

// Two names of one file: the same place once links and dots are resolved,
// or the same file on the same device (a hard link, a second mount).
bool SameFile(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    // A path that cannot be resolved leaves its error set and falls through to the device and
    // inode test; if either stat fails, the names are not the same file.
    std::error_code ea, eb;
    const fs::path pa = fs::weakly_canonical(fs::absolute(a, ea), ea);
    const fs::path pb = fs::weakly_canonical(fs::absolute(b, eb), eb);
    if (!ea && !eb && pa == pb) return true;
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool ReadAgain(const CDocument& doc)
{
    // Nothing here would be lost, so the file is read again without asking.
    if (!doc.IsModified()) return true;
    const QString name = QFileInfo(QString::fromStdString(doc.GetPathName())).fileName();
    return AfxMessageBox(QStringLiteral("%1 has been changed by another program since it was read.\n\n"
                                        "Read it again, and lose the changes made to it here?")
                             .arg(name),
                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

std::vector<CDocTemplate*>& Live()
{
    // Built on first use, so a template made during static initialisation still finds the list.
    static std::vector<CDocTemplate*> live;
    return live;
}

} // namespace

CDocTemplate::CDocTemplate(UINT resourceId, std::function<std::unique_ptr<CDocument>()> makeDocument,
                           std::function<std::unique_ptr<CMDIChildWnd>()> makeFrame,
                           std::function<std::unique_ptr<CView>()> makeView, const QString& docString)
    : resourceId(resourceId), makeDocument(std::move(makeDocument)), makeFrame(std::move(makeFrame)),
      makeView(std::move(makeView)), docStrings(docString.split('\n'))
{
    Live().push_back(this);
}

CDocTemplate::~CDocTemplate()
{
    // Documents go first, while the template is still listed.
    CloseAllDocuments();
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

std::vector<CDocTemplate*> CDocTemplate::LiveTemplates()
{
    // A copy, so callers may iterate while templates come and go.
    return Live();
}

QString CDocTemplate::GetDocString(DocStringIndex index) const
{
    // Entries come from splitting on newlines: "A\n\nB" gives three, the middle one empty; an
    // index past the end also gives an empty string.
    return index < docStrings.size() ? docStrings[index] : QString();
}

std::vector<CDocument*> CDocTemplate::GetDocuments() const
{
    std::vector<CDocument*> result;
    for (const auto& doc : documents)
        result.push_back(doc.get());
    return result;
}

void CDocTemplate::SetDefaultTitle(CDocument* document)
{
    const QString name = GetDocString(docName);
    // With the name "Form" and two new documents made before, the title is "Form3"; without a name
    // every new document is "Untitled".
    document->SetTitle(name.isEmpty() ? QStringLiteral("Untitled")
                                      : name + QString::number(untitledCount + 1));
}

CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument* document)
{
    CMDIFrameWnd* main = AfxGetMainWnd();
    if (!main || !makeFrame || !makeView) return nullptr;
    std::unique_ptr<CMDIChildWnd> frame = makeFrame();
    if (!frame) return nullptr;

    // The proposal: cascaded from the top-left, three quarters of the area.
    const QSize area = main->MdiArea()->viewport()->size();
    // The ninth frame starts over at the corner: offsets run 0, 24, up to 168.
    const int n = static_cast<int>(main->GetChildFrames().size()) % 8;
    CREATESTRUCT cs;
    cs.x = n * 24;
    cs.y = n * 24;
    // An 800 by 600 viewport gives 600 by 450; anything under 427 by 320 gives the 320 by 240
    // floor.
    cs.cx = std::max(area.width() * 3 / 4, 320);
    cs.cy = std::max(area.height() * 3 / 4, 240);
    // PreCreateWindow may change the proposal or refuse; a refused frame is deleted here, having
    // never joined the area.
    if (!frame->PreCreateWindow(cs)) return nullptr;

    std::unique_ptr<CView> view = makeView();
    if (!view) return nullptr;
    main->MdiArea()->addSubWindow(frame.get());
    frame->ApplyCreateStruct(cs);
    CView* v = view.release();
    frame->setWidget(v); // the frame owns the view from here
    frame->view = v;
    if (document) document->AddView(v);
    frame->OnUpdateFrameTitle();
    return frame.release(); // owned by the MDI area until DestroyWindow
}

void CDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible)
{
    if (CView* view = frame->GetActiveView()) view->OnInitialUpdate();
    frame->OnUpdateFrameTitle();
    if (makeVisible) frame->ActivateFrame(-1);
    if (CMDIFrameWnd* main = AfxGetMainWnd()) {
        main->OnUpdateFrameTitle();
        main->DelayUpdateCommandUI();
    }
}

CDocument* CDocTemplate::OpenDocumentFile(const std::string& pathName, bool makeVisible)
{
    // An empty path means a new untitled document.
    return OpenDocumentFile(pathName.empty() ? nullptr : pathName.c_str(), makeVisible);
}

CDocument* CDocTemplate::OpenDocumentFile(const char* pathName, bool makeVisible)
{
    if (!makeDocument) return nullptr;
    // A file already open is brought up, never opened as a second document
    // that the first would then overwrite or be overwritten by.
    if (pathName && *pathName) {
        CDocument* stale = nullptr;
        // Untitled documents have no path and never match.
        for (const auto& open : documents)
            if (!open->GetPathName().empty() && SameFile(open->GetPathName(), pathName)) {
                // Another program wrote the file since it was read: it is
                // read again, over changes made here only when the user says so.
                if (open->FileChangedSinceRecorded() && ReadAgain(*open)) {
                    // Closed after the loop, because closing removes the document from the list
                    // being walked.
                    stale = open.get();
                    break;
                }
                if (CView* view = open->GetFirstView())
                    if (CMDIChildWnd* frame = view->GetParentFrame(); frame && makeVisible)
                        frame->ActivateFrame(frame->isMinimized() ? SW_RESTORE : SW_SHOW);
                // Also returned when the user keeps the changes made here; nothing is activated
                // when makeVisible is false.
                return open.get();
            }
        if (stale) stale->OnCloseDocument();
    }
    std::unique_ptr<CDocument> made = makeDocument();
    if (!made) return nullptr;
    CDocument* doc = made.get();
    doc->docTemplate = this;
    // Listed before its frame exists, so closing through the last view during a failure can find
    // and remove it.
    documents.push_back(std::move(made));

    auto isOpen = [this](CDocument* d) {
        return std::any_of(documents.begin(), documents.end(), [d](const auto& p) { return p.get() == d; });
    };
    auto fail = [&](CMDIChildWnd* frame) -> CDocument* {
        // The isOpen check keeps a document already closed by its frame from being destroyed
        // twice.
        if (frame) frame->DestroyWindow(); // the last view gone closes the document
        if (isOpen(doc)) DestroyDocument(doc);
        return nullptr;
    };

    CMDIChildWnd* frame = CreateNewFrame(doc);
    if (!frame) return fail(nullptr);
    const bool isNew = !pathName || !*pathName;
    if (isNew) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) return fail(frame);
        // Counted only on success, so a failed new document leaves its number to the next one.
        ++untitledCount;
    } else {
        CWaitCursor wait;
        if (!doc->OnOpenDocument(pathName)) return fail(frame);
        // The path and file stamp are recorded only after a successful read; the stamp is what
        // FileChangedSinceRecorded later compares with.
        doc->SetPathName(pathName);
        doc->RecordFileStamp();
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

void CDocTemplate::DestroyDocument(CDocument* document)
{
    auto it = std::find_if(documents.begin(), documents.end(),
                           [document](const auto& p) { return p.get() == document; });
    if (it == documents.end()) return;
    // Taken out of the list before deletion, so the document's destructor sees a list without it.
    std::unique_ptr<CDocument> doomed = std::move(*it);
    documents.erase(it);
    doomed.reset();
    if (CMDIFrameWnd* main = AfxGetMainWnd()) {
        main->OnUpdateFrameTitle();
        main->DelayUpdateCommandUI();
    }
}

void CDocTemplate::CloseAllDocuments()
{
    // Each close removes the document from the list.
    while (!documents.empty()) {
        CDocument* doc = documents.front().get();
        doc->OnCloseDocument();
        // If OnCloseDocument left the document in place, it is destroyed here so the loop always
        // ends.
        if (!documents.empty() && documents.front().get() == doc) DestroyDocument(doc);
    }
}

bool CDocTemplate::SaveAllModified()
{
    // Walks a snapshot and stops at the first document whose save is refused; later documents are
    // not asked.
    for (CDocument* doc : GetDocuments())
        if (!doc->SaveModified()) return false;
    return true;
}
