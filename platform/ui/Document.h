#pragma once
// A document: the data of one open window, shown by one or more
// views in child frames. Created by its CDocTemplate, which owns it.
//
// Life: the template builds the document, its frame and view, then calls
// OnNewDocument (or OnOpenDocument with a path); a FALSE result tears
// everything down again. Closing the document's last frame calls
// OnCloseDocument while the views still exist; it destroys the frames (each
// window tree gets its OnDestroy first, then the views are deleted) and
// finally the document itself. Nothing of the document may be touched after
// the base OnCloseDocument returns.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include "platform/ui/CmdTarget.h"

#include <QObject>
#include <QString>

#include <string>
#include <vector>

class CDocTemplate;
class CView;
class CMDIChildWnd;

class CDocument : public QObject, public CCmdTarget
{
    Q_OBJECT
public:
    CDocument();
    ~CDocument() override;

    const QString& GetTitle() const { return title; }
    virtual void SetTitle(const QString& newTitle);
    const std::string& GetPathName() const { return pathName; }
    // Also makes the file's name the title.
    virtual void SetPathName(const std::string& path);

    virtual bool IsModified() const { return modified; }
    virtual void SetModifiedFlag(bool on = true);

    CDocTemplate* GetDocTemplate() const { return docTemplate; }
    const std::vector<CView*>& GetViews() const { return views; }
    CView* GetFirstView() const { return views.empty() ? nullptr : views.front(); }
    void AddView(CView* view);
    void RemoveView(CView* view);

    // The lifecycle hooks; the bases do the framework's part.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const std::string& path);
    virtual bool OnSaveDocument(const std::string& path);
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}

    // Asks "Save changes to <title>?" (Yes/No/Cancel) when modified; Yes saves
    // (asking for a file name when the document has none). False: Cancel, or
    // the save failed.
    virtual bool SaveModified();
    // True when the frame may close: it is not the document's last frame, or
    // SaveModified agreed.
    virtual bool CanCloseFrame(CMDIChildWnd* frame);
    bool DoFileSave();
    virtual bool DoSave(const std::string& path, bool replace = true);
    // The name Save As proposes for a document without a file: its title.
    virtual QString ProposedFileName() const { return title; }

    bool m_bAutoDelete = true; // closing the last view closes the document

    // The document's file as it was read or written last: whether another
    // program has since written it, or put another file in its place.
    void RecordFileStamp();
    bool FileChangedSinceRecorded() const;

signals:
    void titleChanged();

private:
    friend class CDocTemplate;
    CDocTemplate* docTemplate = nullptr;
    std::vector<CView*> views;
    QString title;
    std::string pathName;
    bool modified = false;
    bool closing = false;
    struct FileStamp
    {
        bool known = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    } fileStamp;
    static FileStamp StampOf(const std::string& path);
};
