#include "ui/dialogs/file_dialogs.h"

#include <QFileDialog>

namespace soramine::ui {

namespace {

QString run(QWidget *parent, const bookmarks::FileDialogRequest &r, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, r.title, r.initialFolder, r.filter);
    dialog.setObjectName(QStringLiteral("CD"));
    // Qt's own dialog looks and behaves the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(mode);
    // Names of files that do not exist are accepted in both directions.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.confirmOverwrite);
    if (!r.fileName.isEmpty())
        dialog.selectFile(r.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

QString QtFileDialogs::getOpenFileName(const bookmarks::FileDialogRequest &request)
{
    return run(m_parent, request, QFileDialog::AcceptOpen);
}

QString QtFileDialogs::getSaveFileName(const bookmarks::FileDialogRequest &request)
{
    return run(m_parent, request, QFileDialog::AcceptSave);
}

} // namespace soramine::ui
