#pragma once
// The progress of a long copy or move: a modal dialog over the main window
// with a cancel button. A click on the button only sets the flag; the copy
// sees it at its next block and removes what it wrote.
#include "input/file_functions/file_operations.h"

#include <QPointer>
#include <QProgressDialog>

class QWidget;

namespace soramine::ui {

class CopyProgressDialog : public input::CopyProgressPort {
public:
    explicit CopyProgressDialog(QWidget *owner) : m_owner(owner) {}
    ~CopyProgressDialog() override;

    void begin(const QString &label, qint64 total) override;
    bool advance(qint64 done) override;
    void end() override;

    QProgressDialog *dialog() const { return m_dialog; }

private:
    QWidget *m_owner;
    QPointer<QProgressDialog> m_dialog;
    qint64 m_total = 0;
    bool m_cancelled = false;
};

} // namespace soramine::ui
