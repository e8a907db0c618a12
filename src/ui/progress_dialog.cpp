/*
 * Runs a build function synchronously while a small dialog shows its texts and offers to cancel.
 * The build reports through the ProgressView side of the dialog and can read a flag there that the
 * button, the close box and Escape set. Cancelling does not interrupt the build or close the
 * dialog.
 */
#include "progress_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace soramine::ui {

ProgressDialog::ProgressDialog(bool topmost) : QDialog(nullptr)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("しばらくお待ち下さい・・・"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (topmost)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto *v = new QVBoxLayout(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblPrepareStatus"));
    m_status->setWordWrap(true);
    m_status->setMinimumSize(360, 64);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblPrepareStatus2"));
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setCursor(Qt::ArrowCursor);
    v->addWidget(m_status);
    v->addWidget(m_count);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_cancel);
    v->addLayout(row);
    // The flag is not reset, so each run needs a new dialog.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    setFixedSize(sizeHint());
}

void ProgressDialog::setStatusText(const QString &text)
{
    // The texts carry CR LF between their lines.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_status->setText(shown);
}

void ProgressDialog::setCountText(const QString &text) { m_count->setText(text); }

// For an owner at left 100 and 800 wide with a dialog 360 wide, left becomes 100 + 440 / 2 = 320.
QPoint CentredOver(const QRect &owner, const QSize &dialog)
{
    return QPoint(owner.left() + (owner.width() - dialog.width()) / 2,
                  owner.top() + (owner.height() - dialog.height()) / 2);
}

bool ShowProgressDialog(QWidget *owner, bool topmost, const std::function<void(lists::ProgressView &)> &build,
                        const std::function<void(ProgressDialog &)> &whileShown)
{
    ProgressDialog dialog(topmost);
    dialog.setCursor(Qt::WaitCursor);
    if (owner) {
        owner->setEnabled(false);
        // Owned by the main window, so that it stays in front of it.
        dialog.winId();
        // winId() has created the dialog's native window, so its handle exists; the owner's window
        // may not have one yet.
        if (owner->window()->windowHandle())
            dialog.windowHandle()->setTransientParent(owner->window()->windowHandle());
    }
    dialog.show();
    // Placed once it has its frame, so that the outer sizes are compared.
    if (owner)
        dialog.move(CentredOver(owner->frameGeometry(), dialog.frameGeometry().size()));
    if (whileShown)
        whileShown(dialog);
    // Blocks until the build returns, so a click is noticed only while the build lets Qt process
    // events.
    build(dialog);
    const bool completed = !dialog.isCancelled();
    dialog.unsetCursor();
    // Enabled before the dialog hides, so that the owner can become the active window again.
    if (owner)
        owner->setEnabled(true);
    dialog.hide();
    return completed;
}

} // namespace soramine::ui
