#pragma once
// The bookmark file dialogs as Qt's own file dialog.
#include "bookmarks/bookmarks.h"

class QWidget;

namespace soramine::ui {

class QtFileDialogs : public bookmarks::FileDialogPort {
public:
    explicit QtFileDialogs(QWidget *parent) : m_parent(parent) {}
    QString getOpenFileName(const bookmarks::FileDialogRequest &request) override;
    QString getSaveFileName(const bookmarks::FileDialogRequest &request) override;

private:
    QWidget *m_parent;
};

} // namespace soramine::ui
