/*
 * Builds a stay-on-top window that lists the offered entries as "user at location", each item
 * holding its vault row under Qt::UserRole. Typing in the find box hides the items that do not
 * contain the text and selects the first one still shown, and Up and Down pressed in the box are
 * passed on to the list. Enter in the box, activating an item and Type all go to choose, which
 * closes the window and then emits chosen with the stored row. Cancel and Escape close it without
 * emitting anything.
 */
#include "mainwindow/frmautotype.h"

#include "widgets/controls.h"
#include "widgets/windowfont.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

frmAutoType::frmAutoType(const QList<Entry> &entries, const QList<int> &rows, bool findFirst)
    : QWidget(nullptr, Controls::DialogFlags | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAutoType"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    setWindowTitle(tr("Auto-Type"));

    lblFind = new QLabel(tr("Find:"));
    lblFind->setObjectName(QStringLiteral("lblFind"));
    txtFind = new QLineEdit;
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setAccessibleName(tr("Find"));
    lblFind->setBuddy(txtFind);
    lstLogins = new QListWidget;
    lstLogins->setObjectName(QStringLiteral("lstLogins"));
    lstLogins->setAccessibleName(tr("Logins"));
    // Each row indexes entries through at(), so every row must be a valid index into entries. The
    // item keeps the vault row itself, so hiding items or their order never changes which row is
    // reported.
    for (const int row : rows) {
        const Entry &entry = entries.at(row);
        auto *item
            = new QListWidgetItem(tr("%1 at %2").arg(entry.username, entry.location), lstLogins);
        item->setData(Qt::UserRole, row);
    }
    // With no rows the list is empty and no item becomes current, so choose then does nothing.
    lstLogins->setCurrentRow(0);

    cmdType = Controls::button(tr("Type"), "cmdType");
    cmdCancel = Controls::button(tr("Cancel"), "cmdCancel");

    auto *findRow = new QHBoxLayout;
    findRow->addWidget(lblFind);
    findRow->addWidget(txtFind, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(findRow);
    layout->addWidget(lstLogins);
    layout->addLayout(Controls::buttonRow({ cmdType, cmdCancel }));
    resize(480, 320);

    connect(txtFind, &QLineEdit::textChanged, this, &frmAutoType::filter);
    connect(txtFind, &QLineEdit::returnPressed, this, &frmAutoType::choose);
    connect(lstLogins, &QListWidget::itemActivated, this, &frmAutoType::choose);
    connect(cmdType, &QPushButton::clicked, this, &frmAutoType::choose);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this,
            &QWidget::close);
    // Up and Down in the find box move in the list, as in a launcher.
    txtFind->installEventFilter(this);
    (findFirst ? static_cast<QWidget *>(txtFind) : lstLogins)->setFocus();
}

bool frmAutoType::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses aimed at the find box are redirected. Every other event takes the normal
    // path.
    if (watched == txtFind && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Sending the same key event to the list moves its current row. Returning true stops
            // the line edit from handling Up or Down as well.
            QApplication::sendEvent(lstLogins, event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmAutoType::filter(const QString &text)
{
    QListWidgetItem *first = nullptr;
    for (int index = 0; index < lstLogins->count(); ++index) {
        QListWidgetItem *item = lstLogins->item(index);
        // Trimmed text that is empty matches every item, so clearing the box shows the whole list
        // again. For example, "bob " matches "Bob at example.org", because case is ignored.
        const bool shown = item->text().contains(text.trimmed(), Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !first)
            first = item;
    }
    // When nothing matches, first stays null and no item is current, so Enter or Type then does
    // nothing.
    lstLogins->setCurrentItem(first);
}

void frmAutoType::choose()
{
    const QListWidgetItem *item = lstLogins->currentItem();
    // Ignores the case of no current item, and of a current item hidden by the filter.
    if (!item || item->isHidden())
        return;
    const int row = item->data(Qt::UserRole).toInt();
    // The row is read before close, and the signal goes out after the window has been asked to
    // close.
    close();
    Q_EMIT chosen(row);
}
