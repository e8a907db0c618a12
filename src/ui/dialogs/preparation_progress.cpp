#include "preparation_progress.h"

#include "platform/prompt.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QWidget>

namespace soramine::ui {

PreparationProgress::PreparationProgress(QList<QWidget *> windows)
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
    for (const QPointer<QWidget> &w : m_windows) {
        if (w && w->isEnabled()) {
            w->setEnabled(false);
            m_disabled.append(w);
        }
    }
    QWidget *owner = m_windows.value(0);
    m_dialog = new QProgressDialog(kPreparationText + QLatin1Char('\n') + kPreparationDetail, QString(), 0, 0, owner);
    m_dialog->setObjectName(QStringLiteral("frmPreparation"));
    m_dialog->setWindowTitle(kProgramTitle);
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
}

} // namespace soramine::ui
