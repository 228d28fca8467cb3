/*
 * Builds the find bar from a caption, a text box, a password-search check box and a close button,
 * and drives the list's filter from them. Each text change or toggle of the check box hands the
 * current text to the list and emits a new count. The filter's reset signal recounts while the bar
 * is visible with text in it. Escape is taken by an event filter on the box. Enter selects the
 * single shown row when nothing is selected, then asks for a password.
 */
#include "mainwindow/findbar.h"

#include "mainwindow/entryfilter.h"
#include "mainwindow/entrylistview.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

FindBar::FindBar(EntryListView &list, QWidget *parent)
    : QWidget(parent)
    , m_list(list)
{
    setObjectName(QStringLiteral("findBar"));
    auto *caption = new QLabel(tr("Find:"), this);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setAccessibleName(tr("Find"));
    txtFind->setClearButtonEnabled(false);
    caption->setBuddy(txtFind);
    chkFindPasswords = new QCheckBox(tr("Search passwords"), this);
    chkFindPasswords->setObjectName(QStringLiteral("chkFindPasswords"));
    cmdCloseFind = new QToolButton(this);
    cmdCloseFind->setObjectName(QStringLiteral("cmdCloseFind"));
    cmdCloseFind->setText(QStringLiteral("\u00d7"));
    cmdCloseFind->setAccessibleName(tr("Close Find"));
    cmdCloseFind->setToolTip(tr("Close Find"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(txtFind, 1);
    layout->addWidget(chkFindPasswords);
    layout->addWidget(cmdCloseFind);
    // The bar starts hidden, so the first open() emits shown() and the window makes room for it.
    hide();
    // Lets eventFilter() see Escape before the line edit itself handles the key.
    txtFind->installEventFilter(this);

    connect(txtFind, &QLineEdit::textChanged, this, &FindBar::textChanged);
    connect(txtFind, &QLineEdit::returnPressed, this, [this] {
        // With nothing selected and exactly one row shown, that row becomes the selection; with
        // several shown and none selected, passwordWanted() is still emitted.
        if (m_list.selectedRow() < 0) {
            const int only = m_list.onlyShownRow();
            if (only >= 0)
                m_list.setRowSelected(only, true);
        }
        Q_EMIT passwordWanted();
    });
    connect(chkFindPasswords, &QCheckBox::toggled, this, [this](bool searching) {
        m_list.setSearchingPasswords(searching);
        // The filter's mode has changed, so the unchanged text is handed again to refresh the rows
        // shown and the count.
        textChanged();
    });
    connect(cmdCloseFind, &QToolButton::clicked, this, &FindBar::close);
    // The count follows changes saved while finding.
    connect(m_list.filter(), &QAbstractItemModel::modelReset, this, [this] {
        if (isVisible() && !txtFind->text().isEmpty())
            countFound();
    });
}

void FindBar::open()
{
    if (!isVisible()) {
        show();
        Q_EMIT shown();
    }
    txtFind->setFocus();
    txtFind->selectAll();
}

void FindBar::close()
{
    txtFind->clear();
    // Also needed when the box was already empty, where clear() changes no text.
    m_list.setFindText(QString());
    hide();
    Q_EMIT closed();
}

void FindBar::textChanged()
{
    m_list.setFindText(txtFind->text());
    countFound();
}

void FindBar::countFound()
{
    // An empty box shows every row, so no count is emitted and the status line keeps what it had.
    if (txtFind->text().isEmpty())
        return;
    // Out of all the entries, not only those the list holds rows for.
    const int all = m_list.filter()->sourceModel()->rowCount();
    // %n chooses the plural form from the total, and %1 is the number of rows the filter lets
    // through.
    Q_EMIT counted(tr("%1 of %n entries", nullptr, all).arg(m_list.shownCount()));
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    // Escape in the box: the text goes, and a second Escape closes the bar.
    if (watched == txtFind && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (txtFind->text().isEmpty())
            close();
        else
            txtFind->clear();
        // Returning true keeps Escape from reaching the box or anything above it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
