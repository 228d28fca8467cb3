/*
 * Lists the vault's backups and restores the chosen one through EntryCommands. fill runs on every
 * show, building one row per backup summary and a parallel m_paths list whose indexes match the
 * rows. restore reads the selected path, asking for another password and retrying while the read
 * reports a wrong password. It hands the records to Restore and closes the window only when that
 * succeeds.
 */
#include "mainwindow/frmrestore.h"

#include "mainwindow/entrycommands.h"
#include "platform/platform.h"
#include "vault/vault.h"
#include "vault/vaultbackups.h"
#include "widgets/controls.h"
#include "widgets/windowfont.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmRestore::frmRestore(Vault &vault, EntryCommands &commands)
    : QWidget(nullptr, Controls::DialogFlags)
    , m_vault(vault)
    , m_commands(commands)
{
    setObjectName(QStringLiteral("frmRestore"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    setWindowTitle(tr("Restore from Backup"));

    lstBackups = new QTreeWidget;
    lstBackups->setObjectName(QStringLiteral("lstBackups"));
    lstBackups->setAccessibleName(tr("Backups"));
    lstBackups->setHeaderLabels({ tr("Saved"), tr("Entries"), tr("Changes") });
    lstBackups->setRootIsDecorated(false);
    lstBackups->setUniformRowHeights(true);
    lstBackups->header()->setStretchLastSection(true);
    cmdRestore = Controls::button(tr("Restore"), "cmdRestore");
    cmdRestore->setDefault(true);
    cmdCancel = Controls::button(tr("Cancel"), "cmdCancel");
    auto *buttons = Controls::buttonRow({ cmdRestore, cmdCancel });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstBackups, 1);
    layout->addLayout(buttons);
    resize(520, 320);

    connect(cmdRestore, &QPushButton::clicked, this, &frmRestore::restore);
    connect(lstBackups, &QTreeWidget::itemActivated, this, &frmRestore::restore);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmRestore::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fill();
}

void frmRestore::fill()
{
    lstBackups->clear();
    m_paths.clear();
    const QLocale locale;
    // Rows keep the order backupSummaries gives, and sorting is not enabled on this list, so row i
    // always matches m_paths[i].
    for (const Vault::BackupSummary &backup : m_vault.backupSummaries()) {
        auto *item = new QTreeWidgetItem(
            lstBackups,
            { locale.toString(VaultBackups::timeOf(backup.name), QLocale::ShortFormat),
              backup.entries < 0 ? QStringLiteral("?") : QString::number(backup.entries),
              backup.changes });
        item->setToolTip(0, backup.name);
        m_paths.append(backup.path);
    }
    if (lstBackups->topLevelItemCount() > 0)
        lstBackups->setCurrentItem(lstBackups->topLevelItem(0));
    // With no backups, Restore is disabled.
    cmdRestore->setEnabled(!m_paths.isEmpty());
    for (int column = 0; column < 2; ++column)
        lstBackups->resizeColumnToContents(column);
}

void frmRestore::restore()
{
    const int index = lstBackups->indexOfTopLevelItem(lstBackups->currentItem());
    // Covers the case where no item is current, which gives -1.
    if (index < 0 || index >= m_paths.size())
        return;
    VaultRecords records;
    QString password; // the vault's own, first
    for (;;) {
        const Vault::ReadResult result = m_vault.readOther(m_paths[index], &records, password);
        if (result == Vault::ReadResult::Read)
            break;
        if (result != Vault::ReadResult::WrongPassword) {
            MsgBox(this,
                   tr("The backup \"%1\" cannot be read: %2")
                       .arg(m_paths[index], m_vault.session().errorString()));
            return;
        }
        // The first wrong-password result comes from the null password, so no message is shown
        // then; every later one reports that the typed password was rejected.
        if (!password.isNull())
            MsgBox(this, m_vault.session().errorString());
        bool entered = false;
        password = QInputDialog::getText(
            this, windowTitle(),
            tr("This backup was saved under another master password. Enter that "
               "password to restore it:"),
            QLineEdit::Password, QString(), &entered);
        // Cancelling the prompt ends the restore with nothing changed.
        if (!entered)
            return;
    }
    // If Restore returns false, the window stays open.
    if (m_commands.Restore(records.store))
        close();
}
