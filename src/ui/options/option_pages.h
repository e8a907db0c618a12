#pragma once
// The settings tab strip of the main window with its pages. Every option
// control is bound to the options model; the enabling rules and the
// immediate effects that belong to the pages themselves live here.
#include <QHash>
#include <QRect>
#include <QTabWidget>
#include <functional>

class QLabel;
class QListWidget;
class QLineEdit;
class QCheckBox;
class QPushButton;

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
} // namespace soramine
namespace soramine::settings {
class OptionsModel;
}

namespace soramine::ui {

class OptionBinder;

class OptionPages : public QTabWidget {
    Q_OBJECT
public:
    OptionPages(settings::OptionsModel &options, platform::Prompt &prompt, QWidget *parent = nullptr);

    // The viewer window's outer geometry in twips, for the "current value" buttons.
    void setViewerGeometry(std::function<QRectF()> geometry) { m_viewerGeometry = std::move(geometry); }
    // The page of the source list (tab 1) is filled by the source-list editor.
    QWidget *sourceListPage() const { return m_sourcePage; }
    // Adds the plug-in tab (only when the plug-in manager exists).
    void addPluginPage(QWidget *page);
    // The what's-this text of page `index`: a link to its section of the manual.
    void setPageHelp(int index);

    // Selects the stored tab (1-based); one outside the tabs selects tab 1.
    void restoreTab(int tab);
    int selectedTab() const { return currentIndex() + 1; }
    // Ctrl+Tab: the next tab, unless the field being edited is invalid.
    void selectNextTab();
    // Before a run starts: the first numeric field that holds an invalid text
    // shows its message, its tab is selected and it gets the focus. False
    // when there was one.
    bool checkFieldsForRun();

    // A button by its name (the typed accessors below are for other parts).
    QPushButton *button(const QString &name) const { return m_buttons.value(name); }
    QWidget *control(const QString &name) const;
    QListWidget *hotKeyFunctionList() const { return m_hotKeyFunctions; }
    QListWidget *hotKeyList() const { return m_hotKeys; }
    QLabel *backColorLabel() const { return m_backColor; }
    // The controls other parts wire up: the BGM page's file, "参照" and
    // "テスト(&T)" (the BGM band), and "ソラミネのウィンドウだけで使う" (the hot-key page).
    QLineEdit *bgmFileEdit() const { return m_bgmFile; }
    QPushButton *bgmChooseButton() const { return button(QStringLiteral("cmdBGM")); }
    QPushButton *bgmTestButton() const { return button(QStringLiteral("cmdTestPlay")); }
    QCheckBox *hotKeyLocalBox() const { return m_hotKeyLocal; }
    // The buttons other parts answer: "登録(&R)" of the hot keys (the hot-key
    // page), "登録(&E)" and "..." of the file functions (the function page),
    // the players' "ｵﾌﾟｼｮﾝ" and "ﾊﾞｰｼﾞｮﾝ" (the players' dialogs).
    QPushButton *hotKeySaveButton() const { return button(QStringLiteral("cmdHotKey_Save")); }
    QPushButton *functionSaveButton() const { return button(QStringLiteral("cmdFunction_Save")); }
    QPushButton *functionPathButton() const { return button(QStringLiteral("cmdFunction_Path")); }
    QPushButton *mediaPlayerOptionButton() const { return button(QStringLiteral("cmdMp_Option")); }
    QPushButton *mediaPlayerVersionButton() const { return button(QStringLiteral("cmdMp_Version")); }
    QPushButton *realPlayerOptionButton() const { return button(QStringLiteral("cmdMp_RealOption")); }
    QPushButton *realPlayerVersionButton() const { return button(QStringLiteral("cmdMp_RealVersion")); }
    // The note shown in a Wayland session only.
    QWidget *hotKeyWaylandNote() const { return m_hotKeyWaylandNote; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildOrderPage();
    QWidget *buildViewerPage();
    QWidget *buildSizePage();
    QWidget *buildBgmPage();
    QWidget *buildHotKeyPage();
    QWidget *buildMoviePage();
    QPushButton *makeButton(const QString &name, const QString &caption);
    void applyEnablingRules();
    void applyBackColour();
    void chooseBackColour();
    void copyViewerGeometry(const QString &which);

    settings::OptionsModel &m_options;
    platform::Prompt &m_prompt;
    OptionBinder *m_binder;
    QWidget *m_sourcePage;
    QLabel *m_backColor = nullptr;
    QListWidget *m_hotKeyFunctions = nullptr;
    QListWidget *m_hotKeys = nullptr;
    QLineEdit *m_bgmFile = nullptr;
    QCheckBox *m_hotKeyLocal = nullptr;
    QWidget *m_hotKeyWaylandNote = nullptr;
    QHash<QString, QPushButton *> m_buttons;
    std::function<QRectF()> m_viewerGeometry;
};

} // namespace soramine::ui
