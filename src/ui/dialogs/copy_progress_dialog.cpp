/*
 * Shows a cancellable progress dialog between begin and end, while each advance call runs pending
 * events, so that a click on cancel is noticed, and returns false once it was.
 */
#include "copy_progress_dialog.h"

#include "input/file_functions/file_function_texts.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace soramine::ui {

CopyProgressDialog::~CopyProgressDialog() { delete m_dialog; }

void CopyProgressDialog::begin(const QString &label, qint64 total)
{
    end();
    m_total = total;
    m_cancelled = false;
    m_dialog = new QProgressDialog(label, input::kProgressCancel, 0, 1000, m_owner);
    m_dialog->setObjectName(QStringLiteral("frmCopyProgress"));
    m_dialog->setWindowTitle(platform::kProgramTitle);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    QObject::connect(m_dialog, &QProgressDialog::canceled, m_dialog, [this] { m_cancelled = true; });
    m_dialog->setValue(0);
    m_dialog->show();
    QCoreApplication::processEvents();
}

bool CopyProgressDialog::advance(qint64 done)
{
    // Scales the count to the dialog's 0 to 1000 range, as the raw qint64 might not fit an int:
    // 300 of 1200 sets 250. A total of 0 skips the division and leaves the bar at 0.
    if (m_dialog && m_total > 0)
        m_dialog->setValue(int(done * 1000 / m_total));
    QCoreApplication::processEvents();
    return !m_cancelled;
}

void CopyProgressDialog::end()
{
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
}

} // namespace soramine::ui
