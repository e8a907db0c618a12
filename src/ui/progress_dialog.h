#pragma once
// The small dialog shown while the play list is built: what is being done,
// how many files were collected so far, and a button that cancels.
#include "lists/play_list_builder.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace soramine::ui {

class ProgressDialog : public QDialog, public lists::ProgressView {
    Q_OBJECT
public:
    explicit ProgressDialog(bool topmost = false);

    void setStatusText(const QString &text) override;
    void setCountText(const QString &text) override;
    bool isCancelled() const override { return m_cancelled; }

    QLabel *statusLabel() const { return m_status; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *cancelButton() const { return m_cancel; }

public Q_SLOTS:
    // The close box and Escape cancel as the button does; the dialog stays
    // until the build has stopped.
    void reject() override { m_cancelled = true; }

private:
    QLabel *m_status;
    QLabel *m_count;
    QPushButton *m_cancel;
    bool m_cancelled = false;
};

// Where the dialog goes: centred over the owner's frame (the halves of the
// differences cut toward zero).
QPoint CentredOver(const QRect &owner, const QSize &dialog);

// Shows the dialog centred over `owner`, in front of it, disables the owner
// and runs `build` with the dialog as its progress view. Returns true when
// the build was not cancelled. `whileShown`, when given, is called once the
// dialog is up (tests look at it there).
bool ShowProgressDialog(QWidget *owner, bool topmost, const std::function<void(lists::ProgressView &)> &build,
                        const std::function<void(ProgressDialog &)> &whileShown = {});

} // namespace soramine::ui
