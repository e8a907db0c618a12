#pragma once
// The jump dialog: modeless over the viewer, so the slideshow keeps running
// while it is open. It binds its controls to the jump state.
#include "bookmarks/jump.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QListView;
class QPushButton;

namespace soramine::ui {

class JumpResultsModel;

class JumpDialog : public QDialog {
    Q_OBJECT
public:
    JumpDialog(core::Engine &engine, platform::Prompt &prompt, settings::SettingsStore &store, QWidget *viewer);
    ~JumpDialog() override;

    const bookmarks::JumpState &state() const { return *m_state; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void takeControls();
    void showHistory();
    void onJump();
    void onSearch();
    void onEndingPosition();

    core::Engine &m_engine;
    std::unique_ptr<bookmarks::JumpState> m_state;
    JumpResultsModel *m_results = nullptr;
    QComboBox *m_cmbJump = nullptr;
    QListView *m_lstJump = nullptr;
    QCheckBox *m_chkJumpOptions = nullptr;
    QCheckBox *m_chkNotClose = nullptr;
};

} // namespace soramine::ui
