/*
 * Binds a key with modifiers to a function and shows the bound key beside each function. The two
 * lists carry the command and the virtual key in their item data; a save combines them with the
 * modifier options, hands the binding to the registry and the store, and refreshes the key texts.
 * What is shown comes from the store, but only for commands that the registry holds. The session
 * kind and the portal decide the default of the own-window box, the note on the page and the
 * reason given for a refusal.
 */
#include "hot_key_page.h"

#include "input/hot_keys/hot_key_registry.h"
#include "input/hot_keys/hot_key_settings.h"
#include "platform/key_grabber.h"
#include "platform/prompt.h"
#include "settings/option_keys.h"
#include "settings/options_model.h"
#include "settings/settings_store.h"
#include "ui/options/option_pages.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace soramine::ui {

namespace {

// Ties a modifier option to its bit in a binding. Showing, saving and explaining a refusal all
// walk the same table, so a modifier added here reaches all three.
struct ModifierBox {
    settings::CheckKey key;
    int bit;
};
constexpr ModifierBox kModifierBoxes[] = {{opt::chkHotKey_Alt, platform::KeyModAlt},
                                          {opt::chkHotKey_Ctrl, platform::KeyModCtrl},
                                          {opt::chkHotKey_Shift, platform::KeyModShift},
                                          {opt::chkHotKey_Windows, platform::KeyModWindows}};
// The order here is the order in the shown text, whatever the order of the boxes: Ctrl comes
// before Alt, Shift and Windows.
constexpr struct {
    int bit;
    const char *name;
} kModifierNames[] = {{platform::KeyModCtrl, "Ctrl+"},
                      {platform::KeyModAlt, "Alt+"},
                      {platform::KeyModShift, "Shift+"},
                      {platform::KeyModWindows, "Windows+"}};

// Draws a function with its bound key at the right edge of the row.
class BoundKeyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class draws the row with its selection and caption first, and the key goes on top.
    // A row without key text stays as the base class drew it.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QString key = index.data(HotKeyPage::kBoundKeyRole).toString();
        if (key.isEmpty())
            return;
        // The view uses one painter for its rows, so the changed pen must not reach the next one.
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(option.rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, key);
        painter->restore();
    }
    // Asks for room for the key as well, so that it does not run into the caption: a row of 100
    // with a key text 40 wide asks for 156.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const QString key = index.data(HotKeyPage::kBoundKeyRole).toString();
        if (!key.isEmpty())
            s.rwidth() += option.fontMetrics.horizontalAdvance(key) + 16;
        return s;
    }
};
} // namespace

// The default counts only when parsing yields no value: true in a Wayland session without the
// portal, false in a Wayland session with it and in other sessions.
bool storedHotKeyLocal(const settings::SettingsStore &store, platform::SessionKind session, bool portal)
{
    return settings::parseStoredBoolean(store.read(settings::key::MainHotKeyLocal))
        .value_or(session == platform::SessionKind::Wayland && !portal);
}

HotKeyPage::HotKeyPage(OptionPages &pages, settings::OptionsModel &options, settings::SettingsStore &store,
                       platform::Prompt &prompt, input::HotKeyRegistry &registry, QObject *parent)
    : QObject(parent), m_pages(pages), m_options(options), m_store(store), m_prompt(prompt), m_registry(registry)
{
    m_local = m_pages.hotKeyLocalBox();
    QListWidget *list = m_pages.hotKeyFunctionList();
    // A view does not take ownership of its delegate; the list as parent deletes it.
    list->setItemDelegate(new BoundKeyDelegate(list));
    // Row -1, sent when no row is current, has no item and leaves the shown binding as it is.
    connect(m_pages.hotKeyFunctionList(), &QListWidget::currentRowChanged, this, [this](int row) {
        if (QListWidgetItem *item = m_pages.hotKeyFunctionList()->item(row))
            showHotKeySetting(functionOf(*item));
    });
    if (QPushButton *save = m_pages.hotKeySaveButton())
        connect(save, &QPushButton::clicked, this, [this] { saveHotKeyFromPage(); });
    if (m_local) {
        // The choice is stored before the handler runs, so a handler that reads the store finds
        // the new value.
        connect(m_local, &QCheckBox::toggled, this, [this](bool on) {
            m_store.write(settings::key::MainHotKeyLocal, settings::booleanText(on));
            m_store.save();
            if (m_localChanged)
                m_localChanged(on);
        });
    }
}

void HotKeyPage::initHotKeyPage()
{
    if (m_local) {
        // Without the block, showing the value would count as a switch by the user: a mere default
        // would be written to the store and the handler called.
        const QSignalBlocker block(m_local);
        m_local->setChecked(storedHotKeyLocal(m_store, m_session, hasPortal()));
    }
    showSessionNote();
    registerStoredHotKeys();
    showBoundKeys();
    QListWidget *functions = m_pages.hotKeyFunctionList();
    if (functions->count() > 0) {
        // Selecting row 0 again sends no change signal, so in that case the binding is shown
        // directly.
        if (functions->currentRow() == 0)
            showHotKeySetting(functionOf(*functions->item(0)));
        else
            functions->setCurrentRow(0);
    }
}

// Only the pointer is kept, so the grabber must live as long as the page may ask it for a refusal.
// The note is updated at once, which also covers a call after the page was shown.
void HotKeyPage::setPortal(const platform::KeyGrabber *portal)
{
    m_portal = portal;
    showSessionNote();
}

// In a Wayland session the page says where its keys act.
void HotKeyPage::showSessionNote()
{
    if (auto *note = qobject_cast<QLabel *>(m_pages.hotKeyWaylandNote())) {
        // The label's own text is kept before the first overwrite, so it can come back when there
        // is no portal.
        if (m_windowsOnlyNote.isEmpty())
            m_windowsOnlyNote = note->text();
        note->setText(
            hasPortal() ? QStringLiteral("Wayland のセッションでは、ホットキーをデスクトップ（ポータル）に登録します。"
                                         "デスクトップの設定でキーが変わることがあります。")
                        : m_windowsOnlyNote);
        note->setVisible(m_session == platform::SessionKind::Wayland);
    }
}

void HotKeyPage::registerStoredHotKeys()
{
    // The registry comes first, because the key texts depend on which commands it holds.
    input::registerStoredHotKeys(m_store, m_registry);
    showBoundKeys();
}

core::commands::CommandId HotKeyPage::functionOf(const QListWidgetItem &item)
{
    return static_cast<core::commands::CommandId>(item.data(Qt::UserRole).toInt());
}

// A virtual key that is not in the list leaves the selected key row as it was. The modifier
// options are all set, so those missing from the binding are cleared.
void HotKeyPage::showHotKeySetting(core::commands::CommandId function)
{
    const input::HotKeyBinding b = input::storedHotKey(m_store, function);
    QListWidget *keys = m_pages.hotKeyList();
    for (int i = 0; i < keys->count(); ++i) {
        if (keys->item(i)->data(Qt::UserRole).toInt() == b.virtualKey) {
            keys->setCurrentRow(i);
            break;
        }
    }
    for (const ModifierBox &box : kModifierBoxes)
        m_options.setChecked(box.key, (b.modifiers & box.bit) != 0);
}

bool HotKeyPage::bindSelected()
{
    QListWidgetItem *function = m_pages.hotKeyFunctionList()->currentItem();
    QListWidgetItem *key = m_pages.hotKeyList()->currentItem();
    if (!function || !key)
        return false;
    input::HotKeyBinding b;
    b.virtualKey = key->data(Qt::UserRole).toInt();
    // Virtual key 0 stands for no binding, and the modifiers are then left out whatever the boxes
    // say.
    if (b.virtualKey != 0) {
        for (const ModifierBox &box : kModifierBoxes) {
            if (m_options.checkState(box.key) != 0)
                b.modifiers |= box.bit;
        }
    }
    // On a refusal the store is not saved here and the key texts stay; the caller puts the page
    // back.
    if (!input::saveHotKey(m_store, m_registry, functionOf(*function), b))
        return false;
    // A binding is kept at once, not only at the exit.
    m_store.save();
    showBoundKeys();
    return true;
}

QString HotKeyPage::boundKeyText(core::commands::CommandId function) const
{
    // A stored binding that could not be registered binds nothing.
    const input::HotKeyBinding b = input::storedHotKey(m_store, function);
    if (b.virtualKey == 0 || !m_registry.commands().contains(function))
        return QString();
    QString key;
    const QListWidget *keys = m_pages.hotKeyList();
    for (int i = 0; i < keys->count(); ++i)
        if (keys->item(i)->data(Qt::UserRole).toInt() == b.virtualKey)
            key = keys->item(i)->text();
    // A key without a caption in the list shows nothing, rather than its modifiers alone.
    if (key.isEmpty())
        return QString();
    QString text;
    for (const auto &m : kModifierNames)
        if (b.modifiers & m.bit)
            text += QLatin1String(m.name);
    // Ctrl and Shift with the key "F8" give "Ctrl+Shift+F8".
    return text + key;
}

// Setting the item data makes the list repaint the row, and the delegate then reads the new text.
void HotKeyPage::showBoundKeys()
{
    QListWidget *functions = m_pages.hotKeyFunctionList();
    for (int i = 0; i < functions->count(); ++i) {
        QListWidgetItem *item = functions->item(i);
        item->setData(kBoundKeyRole, boundKeyText(functionOf(*item)));
    }
}

bool HotKeyPage::saveHotKeyFromPage()
{
    // The desktop portal may take its time (it may show the user a dialog);
    // the windows take input meanwhile, but the page binds one key at a time.
    QPushButton *save = m_pages.hotKeySaveButton();
    if (save)
        save->setEnabled(false);
    if (m_local)
        m_local->setEnabled(false);
    // The save button and the own-window box are off only during this call. Both come back on
    // before the first return below, so no outcome leaves them disabled.
    const bool bound = bindSelected();
    if (save)
        save->setEnabled(true);
    if (m_local)
        m_local->setEnabled(true);
    // The program ended the wait: it is ending, and says nothing more.
    if (!bound && hasPortal() && m_portal->lastRefusal() == platform::GrabRefusal::Ended)
        return false;
    if (bound) {
        m_prompt.message(QStringLiteral("登録しました。"), platform::PromptIcon::Information);
        return true;
    }
    // The reason is worked out from the selection and the boxes, so it must be built before the
    // stored binding is shown again below.
    m_prompt.message(QStringLiteral("登録に失敗しました。\n") + refusalReason(), platform::PromptIcon::Exclamation);
    if (QListWidgetItem *function = m_pages.hotKeyFunctionList()->currentItem())
        showHotKeySetting(functionOf(*function));
    showBoundKeys();
    return false;
}

// Why the page's choice could not be bound, in one line.
QString HotKeyPage::refusalReason() const
{
    // The first cause that fits is reported, from the page outwards: no selection, a clash with
    // another function, own-window keys, the portal, a session without system-wide grabs, and last
    // another program.
    QListWidgetItem *function = m_pages.hotKeyFunctionList()->currentItem();
    QListWidgetItem *key = m_pages.hotKeyList()->currentItem();
    if (!function || !key)
        return QStringLiteral("操作とキーを選んでください。");
    const int virtualKey = key->data(Qt::UserRole).toInt();
    int modifiers = 0;
    for (const ModifierBox &box : kModifierBoxes)
        if (m_options.checkState(box.key) != 0)
            modifiers |= box.bit;
    for (core::commands::CommandId other : m_registry.commands()) {
        const input::HotKeyBinding b = input::storedHotKey(m_store, other);
        // Only the lowest four modifier bits are compared, so 18 counts as 2. The selected
        // function is left out, since its own old binding is no clash.
        if (other != functionOf(*function) && b.virtualKey == virtualKey && (b.modifiers & 15) == modifiers)
            return QStringLiteral("この組み合わせは、ほかの操作に割り当てられています。");
    }
    const bool local = m_local && m_local->isChecked();
    if (local)
        return QStringLiteral("このキーはソラミネのウィンドウでは使えません。");
    if (hasPortal()) {
        switch (m_portal->lastRefusal()) {
        case platform::GrabRefusal::Cancelled: return QStringLiteral("デスクトップの確認で登録が取り消されました。");
        case platform::GrabRefusal::NoAnswer:
            return QStringLiteral("デスクトップ（ポータル）から応答がありませんでした。");
        // These have no sentence of their own and fall to the general one after the switch.
        case platform::GrabRefusal::Declined:
        case platform::GrabRefusal::Ended:
        case platform::GrabRefusal::Unknown: break;
        }
        return QStringLiteral("デスクトップ（ポータル）がこのキーを登録しませんでした。");
    }
    if (m_session == platform::SessionKind::Wayland && !m_systemWideGrabs)
        return QStringLiteral("Wayland のセッションでは、ほかのプログラムの上で効くホットキーは登録できません。"
                              "「ソラミネのウィンドウだけで使う」を付けてください。");
    return QStringLiteral("この組み合わせは、ほかのプログラム（ウィンドウ マネージャーなど）が使っています。");
}

} // namespace soramine::ui
