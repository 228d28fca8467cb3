#pragma once

#include <QStringList>
#include <QWidget>

class EntryCommands;
class QPushButton;
class QTreeWidget;
class Vault;

// The window that lists the backups of the vault, newest first, each with when it was saved, how
// many entries it holds and what restoring it would change, and restores the chosen one as one
// step (Undo takes it back). A backup under another master password asks for that password; the
// restored entries are saved under the vault's own.
class frmRestore : public QWidget
{
    Q_OBJECT

public:
    frmRestore(Vault &vault, EntryCommands &commands);

    QTreeWidget *lstBackups;
    QPushButton *cmdRestore;
    QPushButton *cmdCancel;

protected:
    // The list is made anew each time the window shows: the backups change with every save.
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    void restore();

    Vault &m_vault;
    EntryCommands &m_commands;
    QStringList m_paths;
};
