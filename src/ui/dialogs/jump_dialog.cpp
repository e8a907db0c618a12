/*
 * Offers jump targets from a typed text with its history or from a list of search results, and
 * leaves the work itself to the JumpState it owns. Each command first copies the controls into the
 * state with takeControls(), then calls the state, and a jump or search afterwards shows the
 * history again. The state answers through two callbacks, one to close the window and one to mark
 * a search as busy. The list model reads the state's result vector by reference, so it needs a
 * reset after the vector changes and must not be used once the state is gone.
 */
#include "ui/dialogs/jump_dialog.h"

#include "core/engine.h"
#include "platform/fs/native_name.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace soramine::ui {

// The search results: a path per row, its play-list position as item data.
// Rows are made when shown, so a result of a million paths costs nothing
// until it is scrolled through.
class JumpResultsModel : public QAbstractListModel {
public:
    // Both arguments are kept as references, so the play list and the result vector must outlive
    // the use of this model.
    JumpResultsModel(const core::PlayList &playList, const std::vector<int> &results, QObject *parent)
        : QAbstractListModel(parent), m_playList(playList), m_results(results)
    {}
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_results.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The results can change before the view hears of it, so a row from an older, longer
        // result is answered with nothing instead of reading past the end.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const int position = m_results[static_cast<size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            // The play list may have become shorter since the search: position 8 in a list of 5
            // gives an empty text, not a read beyond the list.
            return position <= m_playList.count() ? platform::displayName(m_playList.path(position)) : QString();
        case Qt::UserRole: return position;
        case Qt::SizeHintRole: return QSize(kExtent, m_rowHeight);
        default: return {};
        }
    }
    // Rows are as wide as the list scrolls horizontally.
    static constexpr int kExtent = 700;
    // Tells no view about the change, so it is called before the model is attached.
    void setRowHeight(int height) { m_rowHeight = height; }
    // Nothing happens between the two calls because the rows live outside the model; the pair
    // makes the view count them again and drop its selection.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const core::PlayList &m_playList;
    const std::vector<int> &m_results;
    int m_rowHeight = 16;
};

namespace {

// Waits with the wait cursor for as long as it lives.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog a focused button would otherwise take over the Enter key; without this, Enter
    // goes to the default button, cmdJump.
    b->setAutoDefault(false);
    return b;
}

} // namespace

JumpDialog::JumpDialog(core::Engine &engine, platform::Prompt &prompt, settings::SettingsStore &store, QWidget *viewer)
    : QDialog(viewer), m_engine(engine), m_state(std::make_unique<bookmarks::JumpState>(engine, prompt, store))
{
    setObjectName(QStringLiteral("frmJump"));
    setWindowTitle(QStringLiteral("ｼﾞｬﾝﾌﾟ先の指定"));
    setModal(false);
    // The dialog deletes itself after closing, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *label = new QLabel(QStringLiteral("ｼﾞｬﾝﾌﾟ先(&J):"), this);
    m_cmbJump = new QComboBox(this);
    m_cmbJump->setObjectName(QStringLiteral("cmbJump"));
    m_cmbJump->setEditable(true);
    // The history belongs to the state; the box must not add typed text to its list by itself when
    // Enter is pressed.
    m_cmbJump->setInsertPolicy(QComboBox::NoInsert);
    m_cmbJump->setMaxCount(bookmarks::kJumpHistorySize);
    label->setBuddy(m_cmbJump);

    m_lstJump = new QListView(this);
    m_lstJump->setObjectName(QStringLiteral("lstJump"));
    m_lstJump->setUniformItemSizes(true);
    m_lstJump->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstJump->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstJump->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_lstJump->setTextElideMode(Qt::ElideNone);
    m_results = new JumpResultsModel(engine.model().playList, m_state->results, this);
    m_results->setRowHeight(m_lstJump->fontMetrics().height() + 2);
    m_lstJump->setModel(m_results);

    auto *cmdJump = button(this, "cmdJump", QStringLiteral("ｼﾞｬﾝﾌﾟ(&J)"));
    cmdJump->setDefault(true);
    auto *cmdSearch = button(this, "cmdSearch", QStringLiteral("検索(&S)"));
    auto *cmdEnding = button(this, "cmdEndingPosition", QStringLiteral("前回の終了位置(&E)"));
    auto *cmdCancel = button(this, "cmdCancel", QStringLiteral("ｷｬﾝｾﾙ"));
    m_chkJumpOptions = new QCheckBox(QStringLiteral("大文字/小文字、全角/半角を区別する(&S)"), this);
    m_chkJumpOptions->setObjectName(QStringLiteral("chkJumpOptions"));
    m_chkNotClose = new QCheckBox(QStringLiteral("ジャンプ後にこのウインドウを閉じない(&N)"), this);
    m_chkNotClose->setObjectName(QStringLiteral("chkNotClose"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_cmbJump, 0, 1);
    // The list covers rows 1 to 3 and columns 0 to 1, so the check boxes follow in rows 4 and 5;
    // the button column spans all six rows.
    grid->addWidget(m_lstJump, 1, 0, 3, 2);
    grid->addWidget(m_chkJumpOptions, 4, 0, 1, 2);
    grid->addWidget(m_chkNotClose, 5, 0, 1, 2);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdJump);
    buttons->addWidget(cmdSearch);
    buttons->addWidget(cmdEnding);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 0, 2, 6, 1);
    resize(520, 300);

    // close() runs closeEvent() at once, while the calling state method is still active; the
    // deletion itself waits for the event loop.
    m_state->closeWindow = [this] { close(); };
    // Override cursors form a stack, so each call with true needs one with false, or the wait
    // cursor stays.
    m_state->setBusy = [this](bool busy) {
        if (busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_results->reset(); // the list is emptied before the walk
        } else {
            m_results->reset();
            QApplication::restoreOverrideCursor();
        }
    };
    // The stored values must be loaded before the controls are filled from them.
    m_state->load();
    m_chkJumpOptions->setChecked(m_state->matchExactly);
    m_chkNotClose->setChecked(m_state->keepOpen);
    showHistory();

    connect(cmdJump, &QPushButton::clicked, this, &JumpDialog::onJump);
    connect(m_lstJump, &QListView::doubleClicked, this, &JumpDialog::onJump);
    connect(cmdSearch, &QPushButton::clicked, this, &JumpDialog::onSearch);
    connect(cmdEnding, &QPushButton::clicked, this, &JumpDialog::onEndingPosition);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
}

JumpDialog::~JumpDialog()
{
    // The results model reads the state, which goes before the children do.
    m_lstJump->setModel(nullptr);
}

void JumpDialog::showHistory()
{
    const QString text = m_state->text;
    m_cmbJump->clear();
    m_cmbJump->addItems(m_state->history);
    // Comes last, because clear() empties the edit field and adding to an empty box selects its
    // first entry, which would replace the typed text.
    m_cmbJump->setEditText(text);
}

void JumpDialog::takeControls()
{
    m_state->text = m_cmbJump->currentText();
    m_state->matchExactly = m_chkJumpOptions->isChecked();
    m_state->keepOpen = m_chkNotClose->isChecked();
    const QModelIndexList selected = m_lstJump->selectionModel()->selectedIndexes();
    // Row numbers equal indexes into the results, from 0; -1 stands for no selection.
    m_state->selectedResult = selected.isEmpty() ? -1 : selected.first().row();
}

void JumpDialog::onJump()
{
    takeControls();
    m_state->jump();
    // The jump may have closed the window, which still exists here but is hidden and needs no
    // refresh.
    if (isVisible())
        showHistory();
}

void JumpDialog::onSearch()
{
    // The selection has to be read before the reset below, which clears it.
    takeControls();
    m_state->search();
    m_results->reset();
    showHistory();
}

void JumpDialog::onEndingPosition()
{
    takeControls();
    WaitCursor wait;
    m_state->jumpToEndingPosition();
}

// Escape arrives here; going through close() makes closeEvent() run, so the state is closed on
// this way too.
void JumpDialog::reject() { close(); }

// Does not call the QDialog version, which would go to reject() and from there back to close().
void JumpDialog::closeEvent(QCloseEvent *event)
{
    takeControls();
    m_state->close();
    event->accept();
}

} // namespace soramine::ui
