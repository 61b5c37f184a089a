#include "platform/ui/FileDialog.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/WindowFrame.h"

#include <QFileDialog>
#include <QFileInfo>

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

QString Run(QWidget* parent, const FileDialogOptions& options, bool open)
{
    QFileDialog dialog(parent, options.caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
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
    if (!options.initialName.isEmpty()) {
        const QFileInfo info(options.initialName);
        if (info.isAbsolute()) dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (RunModal(dialog) != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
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
