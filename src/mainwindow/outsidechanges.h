#pragma once

#include <QObject>
#include <QStringList>

class EntryCommands;
class QWidget;
class Vault;

// What other programs did to the vault while this window was open: the file written from
// outside, merged through the entry commands, and the copies sync tools leave beside the vault
// ("Conflict Copy Found"), offered one by one, merged, then moved into backups. It looks at start
// and whenever the window it watches becomes active; a copy the user put off, or one that could
// not be merged, is not offered again in this run.
class OutsideChanges : public QObject
{
    Q_OBJECT

public:
    // Boxes and questions go to the window, which is watched for becoming active.
    OutsideChanges(Vault &vault, EntryCommands &commands, QWidget &window);

    // Takes in the file written from outside and offers the conflict copies, now.
    void check();
    // The same once the list has been painted: what it finds comes as questions over the list,
    // which is not held back for the look through the vault's folder.
    void checkOnceShown(QWidget *list);

Q_SIGNALS:
    // What became of a conflict copy, for the status line.
    void status(const QString &text);
    // Added to what the status line says.
    void statusAppended(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void offerConflictCopies();
    void mergeConflictCopy(const QString &path);

    Vault &m_vault;
    EntryCommands &m_commands;
    QWidget &m_window;
    QStringList m_copiesPutOff;
    // The boxes and windows a check opens change the activation themselves.
    bool m_checking = false;
};
