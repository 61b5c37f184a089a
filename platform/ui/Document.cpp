/*
 * Implements the document's side of its life. Views join and leave through AddView and RemoveView,
 * and when the last one leaves an auto-deleting document closes itself. Title and modified-flag
 * changes are passed on to each view's frame so the frame can update its title. Saving runs
 * SaveModified, then DoFileSave, then DoSave, which asks for a file name when there is none, calls
 * OnSaveDocument, adopts the path and records the file's stat stamp. FileChangedSinceRecorded
 * later compares against that stamp.
 */
#include "platform/ui/Document.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Views can be destroyed after the document; clearing their back-pointer keeps them from
    // reaching a deleted document.
    for (CView* view : views)
        view->document = nullptr;
}

void CDocument::SetTitle(const QString& newTitle)
{
    // An unchanged title repaints nothing and emits no titleChanged.
    if (title == newTitle) return;
    title = newTitle;
    for (CView* view : views)
        if (CMDIChildWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle();
    if (CMDIFrameWnd* main = AfxGetMainWnd()) main->OnUpdateFrameTitle();
    emit titleChanged();
}

void CDocument::SetPathName(const std::string& path)
{
    pathName = path;
    // "/home/a/notes.txt" gives the title "notes.txt"; an empty path gives an empty title.
    SetTitle(QFileInfo(QString::fromStdString(path)).fileName());
}

void CDocument::SetModifiedFlag(bool on)
{
    if (modified == on) return;
    modified = on;
    for (CView* view : views)
        if (CMDIChildWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle();
}

void CDocument::AddView(CView* view)
{
    // Null and duplicate views are ignored, so each view is listed at most once and RemoveView's
    // single erase removes it completely.
    if (!view || std::find(views.begin(), views.end(), view) != views.end()) return;
    views.push_back(view);
    view->document = this;
}

void CDocument::RemoveView(CView* view)
{
    auto it = std::find(views.begin(), views.end(), view);
    if (it == views.end()) return;
    views.erase(it);
    view->document = nullptr;
    // The last view gone closes the document, unless it is closing already.
    if (views.empty() && m_bAutoDelete && !closing) OnCloseDocument();
}

CDocument::FileStamp CDocument::StampOf(const std::string& path)
{
    struct stat st
    {
    };
    FileStamp stamp;
    // An empty path or a failed stat (for example, the file is gone) returns a stamp with known
    // false.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return stamp;
    stamp.known = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    // Nanoseconds catch two writes within one second; device and inode catch another file renamed
    // into place with the same size and time.
    stamp.modifiedSeconds = st.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = st.st_mtim.tv_nsec;
    return stamp;
}

void CDocument::RecordFileStamp()
{
    fileStamp = StampOf(pathName);
}

bool CDocument::FileChangedSinceRecorded() const
{
    if (!fileStamp.known) return false;
    const FileStamp now = StampOf(pathName);
    // A file gone is nothing to read again.
    return now.known && !(now == fileStamp);
}

bool CDocument::OnNewDocument()
{
    // With no path, a later Save asks for a file name.
    DeleteContents();
    pathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const std::string& path)
{
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const std::string& path)
{
    SetModifiedFlag(false);
    return true;
}

void CDocument::OnCloseDocument()
{
    // Destroying frames below removes views through RemoveView; with closing set, its auto-close
    // does not call back in here.
    if (closing) return;
    closing = true;
    // Whether to delete is decided by the flag as it was on entry, before any frame code runs.
    const bool autoDelete = m_bAutoDelete;
    // The views go first; the document must outlive them.
    while (!views.empty()) {
        CView* view = views.front();
        if (CMDIChildWnd* frame = view->GetParentFrame(); frame && !frame->IsBeingDestroyed()) {
            frame->DestroyWindow();
            // A frame normally removes its own view while it is destroyed. A view still first in
            // the list was not the frame's, so it is removed here, and each pass shrinks the list.
            if (!views.empty() && views.front() == view) { // a view the frame did not own
                RemoveView(view);
                ::DestroyWindow(view);
            }
        } else {
            RemoveView(view);
            ::DestroyWindow(view);
        }
    }
    DeleteContents();
    // Reset before deletion so that a document with m_bAutoDelete false can be closed again later.
    closing = false;
    if (!autoDelete) return;
    if (docTemplate)
        docTemplate->DestroyDocument(this); // deletes this
    else
        deleteLater();
}

bool CDocument::SaveModified()
{
    if (!IsModified()) return true;
    QString name = title;
    // With an empty title the prompt names the file instead.
    if (name.isEmpty()) name = QFileInfo(QString::fromStdString(pathName)).fileName();
    switch (
        AfxMessageBox(QStringLiteral("Save changes to %1?").arg(name), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return false;
    case IDYES:
        return DoFileSave();
    // No keeps the changes unsaved and still lets the close go on.
    default:
        return true;
    }
}

bool CDocument::CanCloseFrame(CMDIChildWnd* frame)
{
    for (CView* view : views) {
        CMDIChildWnd* other = view->GetParentFrame();
        // A frame already being destroyed does not count as another live frame, so closing several
        // frames at once still asks at the last one.
        if (other && other != frame && !other->IsBeingDestroyed()) return true;
    }
    return SaveModified();
}

bool CDocument::DoFileSave()
{
    return DoSave(pathName, true);
}

bool CDocument::DoSave(const std::string& path, bool replace)
{
    std::string target = path;
    if (target.empty()) {
        FileDialogOptions options;
        if (docTemplate) {
            const QString filterName = docTemplate->GetDocString(CDocTemplate::filterName);
            const QString ext = docTemplate->GetDocString(CDocTemplate::filterExt);
            // Filter name "Text Files" and extension ".txt" give "Text Files|*.txt||".
            if (!filterName.isEmpty() && !ext.isEmpty()) options.filter = filterName + "|*" + ext + "||";
            options.defaultExt = ext;
        }
        QString name = ProposedFileName();
        // "Untitled" becomes "Untitled.txt"; a name already ending in ".txt" is left as it is.
        if (!options.defaultExt.isEmpty() && !name.isEmpty() && !name.endsWith(options.defaultExt))
            name += options.defaultExt;
        // A document from a file starts in that file's folder, not the working one.
        if (!pathName.empty() && !name.isEmpty())
            name = QFileInfo(QString::fromStdString(pathName)).absoluteDir().filePath(name);
        options.initialName = name;
        options.caption = QStringLiteral("Save As");
        const QString chosen = PromptForSaveFileName(AfxGetMainWnd(), options);
        // An empty result is Cancel: nothing is written.
        if (chosen.isEmpty()) return false;
        target = chosen.toStdString();
    }
    if (!OnSaveDocument(target)) return false;
    // With replace false, a copy is written and the document keeps its path and title.
    if (replace) SetPathName(target);
    // The stamp is recorded only when the written file is the document's own, so saving a copy
    // leaves the comparison unchanged.
    if (pathName == target) RecordFileStamp();
    return true;
}
