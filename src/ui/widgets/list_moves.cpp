/*
 * Swaps the texts of a selected line and its neighbour and hands the selection over, so the items
 * themselves keep their rows.
 */
#include "ui/widgets/list_moves.h"

#include <QListWidget>

namespace soramine::ui {

namespace {

void exchangeWithNeighbour(QListWidget &list, int row, int neighbour)
{
    QListWidgetItem *item = list.item(row);
    QListWidgetItem *other = list.item(neighbour);
    const QString text = item->text();
    item->setText(other->text());
    other->setText(text);
    item->setSelected(false);
    other->setSelected(true);
    if (list.currentItem() == item)
        list.setCurrentItem(other, QItemSelectionModel::NoUpdate);
}

} // namespace

void moveSelectedUp(QListWidget &list)
{
    for (int i = 1; i < list.count(); ++i)
        if (list.item(i)->isSelected())
            exchangeWithNeighbour(list, i, i - 1);
}

void moveSelectedDown(QListWidget &list)
{
    // Begins at the second last row, as the last has none below; going upward, a line just moved
    // down is not met again.
    for (int i = list.count() - 2; i >= 0; --i)
        if (list.item(i)->isSelected())
            exchangeWithNeighbour(list, i, i + 1);
}

} // namespace soramine::ui
