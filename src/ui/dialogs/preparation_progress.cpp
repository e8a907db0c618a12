#include "preparation_progress.h"

#include "platform/prompt.h"

#include <QApplication>
#include <QProgressDialog>
#include <QWidget>

namespace soramine::ui {

PreparationProgress::PreparationProgress(const QList<QWidget *> &windows)
{
    for (QWidget *w : windows)
        m_windows.append(w);
}

PreparationProgress::~PreparationProgress()
{
    end();
    delete m_dialog;
}

void PreparationProgress::begin()
{
    end();
    QWidget *owner = m_windows.value(0);
    // Where the focus is, or where it goes back to when the window comes up
    // again (a dialog that just closed may not have handed it back yet).
    m_focus = QApplication::focusWidget();
    if (!m_focus || !m_windows.contains(m_focus->window()))
        m_focus = owner ? owner->focusWidget() : nullptr;
    for (const QPointer<QWidget> &w : m_windows) {
        if (w && w->isEnabled()) {
            w->setEnabled(false);
            m_disabled.append(w);
        }
    }
    m_dialog = new QProgressDialog(kPreparationText + QLatin1Char('\n') + kPreparationDetail, QString(), 0, 0, owner);
    m_dialog->setObjectName(QStringLiteral("frmPreparation"));
    m_dialog->setWindowTitle(platform::kProgramTitle);
    m_dialog->setWindowModality(Qt::NonModal);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    // The windows it belongs to are disabled; it shows the busy bar all the same.
    m_dialog->setEnabled(true);
    m_dialog->setValue(0);
    m_dialog->show();
    m_dialog->raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PreparationProgress::wait()
{
    if (m_dialog)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PreparationProgress::end()
{
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
    for (const QPointer<QWidget> &w : m_disabled)
        if (w)
            w->setEnabled(true);
    m_disabled.clear();
    // Disabling the windows moved the focus away from what had it.
    if (m_focus && m_focus->isEnabled() && m_focus->isVisible())
        m_focus->setFocus(Qt::OtherFocusReason);
    m_focus = nullptr;
}

} // namespace soramine::ui
