#pragma once
// A header that measures its sections in its own font. Qt measures every
// section in bold, in case it is drawn highlighted; ours never are, and
// with Japanese captions that measure alone loads a second CJK face (about
// 2.4 MB resident) into every idle main window.
#include <QHeaderView>

class QTreeView;

namespace soramine::ui {

class PlainHeaderView : public QHeaderView {
public:
    // Puts a plain header in the place of the view's own, with its settings.
    static void install(QTreeView *view);

    explicit PlainHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

} // namespace soramine::ui
