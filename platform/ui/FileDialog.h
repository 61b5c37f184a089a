#pragma once
// The open and save file dialogs, run through RunModal so that tests answer
// them with a CModalDialogHook (the dialog is a QFileDialog; select the file
// and accept()).
// Filters are given in the form "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||".

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include <QString>

class QWidget;

struct FileDialogOptions
{
    QString caption;
    QString filter;
    QString defaultExt;    // ".txt"; added to a name typed without one
    QString initialName;   // file name or path to start with
    bool mustExist = true; // open dialogs: only existing files
};

// The chosen path, or empty on Cancel. The dialog starts in the folder of an
// initial name given with its path, else where the user last chose a file of
// the same kind (default extension) in this run.
QString PromptForOpenFileName(QWidget* parent, const FileDialogOptions& options);
QString PromptForSaveFileName(QWidget* parent, const FileDialogOptions& options);
// "A (*.a)|*.a|B|*.b||" as a Qt name filter list "A (*.a);;B (*.b)".
QString ToQtFilter(const QString& filter);
