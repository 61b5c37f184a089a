#pragma once
// A document template: ties a resource id to the classes of a document, its
// child frame and its view, creates them together in the main frame's MDI
// area, and keeps the list of its open documents (it owns them).
//
//   auto t = MakeDocTemplate<CListDoc, CMDIChildWnd, CListView>(302);
//   CDocument* doc = t->OpenDocumentFile(nullptr);   // a new, empty document
//
// OpenDocumentFile order: document; frame (PreCreateWindow may change the
// proposed geometry); view; OnNewDocument or OnOpenDocument(path), whose
// FALSE destroys what was made and gives nullptr; OnInitialUpdate of the
// views; ActivateFrame. The main frame is AfxGetMainWnd().

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include "platform/ui/CmdTarget.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDocument;
class CMDIChildWnd;
class CView;

class CDocTemplate : public CCmdTarget
{
public:
    // Indexes of the "\n"-separated document string.
    enum DocStringIndex
    {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    CDocTemplate(UINT resourceId, std::function<std::unique_ptr<CDocument>()> makeDocument,
                 std::function<std::unique_ptr<CMDIChildWnd>()> makeFrame,
                 std::function<std::unique_ptr<CView>()> makeView, const QString& docString = {});
    ~CDocTemplate() override;

    UINT GetResourceId() const { return resourceId; }
    QString GetDocString(DocStringIndex index) const;

    // pathName nullptr (or empty) opens a new, empty document. A file one of
    // the documents has open already gives that document, its window brought up.
    CDocument* OpenDocumentFile(const char* pathName, bool makeVisible = true);
    CDocument* OpenDocumentFile(const std::string& pathName, bool makeVisible = true);

    // Open documents in opening order.
    std::vector<CDocument*> GetDocuments() const;
    int GetDocumentCount() const { return static_cast<int>(documents.size()); }

    // Another frame and view on an open document (Window, New Window).
    CMDIChildWnd* CreateNewFrame(CDocument* document);
    void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible = true);

    // Closes every document without asking.
    void CloseAllDocuments();
    bool SaveAllModified();

    // Every template alive, in creation order (the main frame closes their
    // documents when it closes).
    static std::vector<CDocTemplate*> LiveTemplates();

    // The title of a new document: the document name with a running number,
    // or "Untitled" without a document name.
    virtual void SetDefaultTitle(CDocument* document);

private:
    friend class CDocument;
    void DestroyDocument(CDocument* document);

    UINT resourceId;
    std::function<std::unique_ptr<CDocument>()> makeDocument;
    std::function<std::unique_ptr<CMDIChildWnd>()> makeFrame;
    std::function<std::unique_ptr<CView>()> makeView;
    QStringList docStrings;
    std::vector<std::unique_ptr<CDocument>> documents;
    int untitledCount = 0;
};

template <class Doc, class Frame, class View>
std::unique_ptr<CDocTemplate> MakeDocTemplate(UINT resourceId, const QString& docString = {})
{
    return std::make_unique<CDocTemplate>(
        resourceId, [] { return std::unique_ptr<CDocument>(std::make_unique<Doc>()); },
        [] { return std::unique_ptr<CMDIChildWnd>(std::make_unique<Frame>()); },
        [] { return std::unique_ptr<CView>(std::make_unique<View>()); }, docString);
}
