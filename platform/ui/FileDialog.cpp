#include "platform/ui/FileDialog.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/WindowFrame.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <map>

QString ToQtFilter(const QString& filter)
{
    const QStringList parts = filter.split('|', Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(';', ' ');
        if (!name.contains('(' + patterns + ')')) name += " (" + patterns + ')';
        filters << name;
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {

// The folder the user last chose a file of each kind in (by extension), for
// the run: the next dialog for that kind starts there.
std::map<QString, QString>& LastFolders()
{
    static std::map<QString, QString> folders;
    return folders;
}

QString KindOf(const FileDialogOptions& options)
{
    QString ext = options.defaultExt.toLower();
    if (ext.startsWith('.')) ext.remove(0, 1);
    return ext.isEmpty() ? options.filter : ext;
}

QString Run(QWidget* parent, const FileDialogOptions& options, bool open)
{
    // The desktop's own dialog where the platform has one (GNOME's, KDE's,
    // a portal's); Qt's, kept on the screen, where it has none.
    QFileDialog dialog(parent, options.caption);
    // Its own size under a large scale factor is more than a small screen holds.
    KeepOnScreen(dialog);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open && options.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!open) dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    const QString filters = ToQtFilter(options.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters.split(QStringLiteral(";;")));
    QString ext = options.defaultExt;
    if (ext.startsWith('.')) ext.remove(0, 1);
    if (!ext.isEmpty()) dialog.setDefaultSuffix(ext);
    const QString kind = KindOf(options);
    // Qt's dialog would start where any dialog was last: each kind has its own.
    if (const auto last = LastFolders().find(kind);
        last != LastFolders().end() && QFileInfo(last->second).isDir())
        dialog.setDirectory(last->second);
    else
        dialog.setDirectory(QDir::currentPath());
    if (!options.initialName.isEmpty()) {
        const QFileInfo info(options.initialName);
        if (info.isAbsolute()) dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (RunModal(dialog) != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return {};
    LastFolders()[kind] = QFileInfo(chosen.front()).absolutePath();
    return chosen.front();
}

} // namespace

QString PromptForOpenFileName(QWidget* parent, const FileDialogOptions& options)
{
    return Run(parent, options, true);
}

QString PromptForSaveFileName(QWidget* parent, const FileDialogOptions& options)
{
    return Run(parent, options, false);
}
