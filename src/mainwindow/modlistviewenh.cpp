#include "mainwindow/modlistviewenh.h"

#include "mainwindow/entrylistmodel.h"
#include "mainwindow/entrylistview.h"
#include "platform/platform.h"

#include <QCoreApplication>

namespace modListViewEnh {

namespace {

// The list control's own error for a header that does not exist.
constexpr int IndexOutOfBounds = 35600;

} // namespace

bool EnhListView_SortColumns(EntryListView &list, int column, const bool &showErrors)
{
    const EntryListModel *model = list.entryModel();
    if (model->count() <= 0)
        return true;

    if (column < 1 || column > EntryListModel::ColumnCount) {
        // Sorted mode is switched on before the header is looked up, and stays on.
        if (!model->isSorted())
            list.sortRows(true, model->sortKey(), model->sortOrder());
        if (showErrors)
            MsgBox(&list,
                   QCoreApplication::translate("modListViewEnh", "Error%1\tIndex out of bounds")
                       .arg(IndexOutOfBounds),
                   QCoreApplication::translate("modListViewEnh",
                                               "Error in Function : EnhListView_SortColumns"),
                   QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Information);
        return false;
    }

    const Qt::SortOrder order
        = model->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    list.sortRows(true, column - 1, order);
    return true;
}

} // namespace modListViewEnh
