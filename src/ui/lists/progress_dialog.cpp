/*
 * Runs the play-list build on the calling thread while a small dialog shows its progress.
 * showProgressDialog disables the main window, passes the dialog to the builder as its progress
 * view and waits for the build to return. The cancel button and Escape just set a flag, which the
 * builder can read through isCancelled and which decides the result.
 */
#include "ui/lists/progress_dialog.h"

#include "lists/play_list_builder.h"
#include "platform/services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

namespace soramine::ui {

ProgressDialog::ProgressDialog(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(kProgressCaption);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblPrepareStatus"));
    m_status->setWordWrap(true);
    m_status->setFixedSize(420, 72);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblPrepareStatus2"));
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_count);
    layout->addLayout(buttons);
    // The size is frozen once the layout is complete, so changing texts cannot resize the dialog
    // and shift it off centre.
    setFixedSize(sizeHint());
}

void ProgressDialog::setStatusText(const QString &text) { m_status->setText(text); }

void ProgressDialog::setCountText(const QString &text) { m_count->setText(text); }

bool showProgressDialog(QWidget *mainWindow, bool alwaysOnTop, const BuildRequest &request)
{
    // Not a child of the main window, which is disabled meanwhile (that would
    // disable the dialog too); its window stays in front of the main window.
    auto dialog = std::make_unique<ProgressDialog>(nullptr);
    if (mainWindow && mainWindow->windowHandle()) {
        // winId() forces the native window into being; until then windowHandle() is null and no
        // transient parent could be set.
        dialog->winId();
        dialog->windowHandle()->setTransientParent(mainWindow->windowHandle());
    }
    // Changing window flags hides a widget that is already visible, so this comes before show().
    if (alwaysOnTop)
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog->setCursor(Qt::WaitCursor);
    // Events may be handled during the build, and an enabled main window could then react to
    // clicks in the middle of it.
    if (mainWindow)
        mainWindow->setEnabled(false);
    dialog->show();
    if (mainWindow) {
        // Centred over the main window, the halves cut toward zero; placed
        // once shown, when the size of the window frame is known.
        const QRect owner = mainWindow->frameGeometry();
        const QSize size = dialog->frameGeometry().size();
        // For an owner at 100 that is 801 wide and a dialog 440 wide, 361 / 2 gives 180 and the
        // dialog goes to 280.
        dialog->move(owner.left() + (owner.width() - size.width()) / 2,
                     owner.top() + (owner.height() - size.height()) / 2);
    }

    platform::QtEventPump qtEvents;
    platform::EventPump &events = request.events ? *request.events : static_cast<platform::EventPump &>(qtEvents);
    // Apart from events, the request's pointers are dereferenced unchecked and must be set.
    lists::PlayListBuilder builder(*request.playList, *request.options, *dialog, events, *request.random,
                                   *request.clock);
    builder.buildPlayList(*request.sources);
    // The flag alone counts: a cancel that arrives during the last step still reports a cancelled
    // build.
    const bool completed = !dialog->isCancelled();

    dialog->unsetCursor();
    // Enabled before the dialog is hidden, because a disabled window could not take the focus
    // back.
    if (mainWindow)
        mainWindow->setEnabled(true);
    dialog->hide();
    return completed;
}

} // namespace soramine::ui
