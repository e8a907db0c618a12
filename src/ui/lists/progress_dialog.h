#pragma once
// The small dialog that shows the play list being built: what is being done,
// how many files were added, and a button that cancels.
#include "lists/play_list_builder.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace soramine {
namespace platform {
class EventPump;
class Random;
class Clock;
} // namespace platform
namespace core {
class PlayList;
}
namespace settings {
class OptionsModel;
}
} // namespace soramine

namespace soramine::ui {

inline const QString kProgressCaption = QStringLiteral("しばらくお待ち下さい・・・");

class ProgressDialog : public QDialog, public lists::ProgressView {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget *owner);

    void setStatusText(const QString &text) override;
    void setCountText(const QString &text) override;
    bool isCancelled() const override { return m_cancelled; }

    QLabel *statusLabel() const { return m_status; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Escape is the cancel button; the window has no close box.
    void reject() override { m_cancelled = true; }

private:
    QLabel *m_status;
    QLabel *m_count;
    QPushButton *m_cancel;
    bool m_cancelled = false;
};

struct BuildRequest {
    core::PlayList *playList = nullptr;
    const lists::SourceList *sources = nullptr;
    const settings::OptionsModel *options = nullptr;
    platform::Random *random = nullptr;
    const platform::Clock *clock = nullptr;
    platform::EventPump *events = nullptr; // when null, Qt's pending events run
};

// Builds the play list with the dialog on screen, centred over and kept in
// front of the main window, which is disabled meanwhile. True when the build ran to its end,
// false when it was cancelled.
bool showProgressDialog(QWidget *mainWindow, bool alwaysOnTop, const BuildRequest &request);

} // namespace soramine::ui
