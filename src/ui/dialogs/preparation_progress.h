#pragma once
// The progress shown while the host for Windows plug-ins is first prepared
// (its Wine prefix is made: seconds, on a slow machine minutes). The kit
// call that waits for it reports begin, then a wait about every 100 ms, then
// the end; meanwhile a modeless progress window says what is going on, the
// program's windows are disabled (as for the movie players' waits), and
// pending events other than user input run, so the windows are drawn.
#include <QList>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

namespace soramine::ui {

inline const QString kPreparationText = QStringLiteral("Windows プラグインの準備中…");
inline const QString kPreparationDetail =
    QStringLiteral("初めて使うときだけ、Windows プラグインを動かす環境を作ります (数秒から数分かかります)。");

class PreparationProgress {
public:
    // The windows disabled while the preparation runs; the first one owns
    // the progress window.
    explicit PreparationProgress(const QList<QWidget *> &windows);
    ~PreparationProgress();
    PreparationProgress(const PreparationProgress &) = delete;
    PreparationProgress &operator=(const PreparationProgress &) = delete;

    void begin();
    void wait();
    void end();

    // The progress window while it shows, else nullptr.
    QProgressDialog *dialog() const { return m_dialog; }

private:
    QList<QPointer<QWidget>> m_windows;
    QList<QPointer<QWidget>> m_disabled;
    QPointer<QWidget> m_focus; // gets the focus back after
    QPointer<QProgressDialog> m_dialog;
};

} // namespace soramine::ui
