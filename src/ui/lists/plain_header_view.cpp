/*
 * Swaps a tree view's header for one that works out its section sizes itself, from the model's
 * header data and the current style. Highlighting is switched off, so the plain font it measures
 * with is also the one it draws with.
 */
#include "ui/lists/plain_header_view.h"

#include <QIcon>
#include <QPixmap>
#include <QStyleOptionHeader>
#include <QTreeView>

namespace soramine::ui {

void PlainHeaderView::install(QTreeView *view)
{
    // setHeader deletes the view's old header, so its settings are read first. Section widths are
    // not carried over.
    const QHeaderView *old = view->header();
    auto *header = new PlainHeaderView(old->orientation(), view);
    header->setSectionsMovable(old->sectionsMovable());
    header->setSectionsClickable(old->sectionsClickable());
    header->setStretchLastSection(old->stretchLastSection());
    header->setDefaultAlignment(old->defaultAlignment());
    view->setHeader(header);
}

PlainHeaderView::PlainHeaderView(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent)
{
    setHighlightSections(false);
}

QSize PlainHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    const QAbstractItemModel *m = model();
    if (!m || logicalIndex < 0)
        return {};
    ensurePolished();
    const QVariant hint = m->headerData(logicalIndex, orientation(), Qt::SizeHintRole);
    // A size given by the model wins over measuring.
    if (hint.isValid())
        return hint.toSize();
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.section = logicalIndex;
    const QVariant font = m->headerData(logicalIndex, orientation(), Qt::FontRole);
    // A font set by the model for this section goes before the header's own.
    opt.fontMetrics = QFontMetrics(font.canConvert<QFont>() ? font.value<QFont>() : this->font());
    opt.text = m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const QVariant decoration = m->headerData(logicalIndex, orientation(), Qt::DecorationRole);
    opt.icon = decoration.value<QIcon>();
    if (opt.icon.isNull())
        opt.icon = decoration.value<QPixmap>();
    // Either arrow direction would do here, as it only makes the style reserve room for the
    // indicator.
    if (isSortIndicatorShown())
        opt.sortIndicator = QStyleOptionHeader::SortDown;
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this);
}

} // namespace soramine::ui
