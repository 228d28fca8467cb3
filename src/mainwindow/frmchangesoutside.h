#pragma once

#include "vault/vaultmerge.h"

#include <QDialog>
#include <QList>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

// The window that shows the entries changed both here and in the version another program wrote,
// each with both versions side by side, and asks which to keep: mine, theirs or both. Passwords
// are masked until "Show passwords" is ticked. Keep both is chosen at first: it loses nothing.
class frmChangesOutside : public QDialog
{
    Q_OBJECT

public:
    explicit frmChangesOutside(const VaultMerge &merge, QWidget *parent = nullptr);

    // Shows the window over parent until it is answered: the choices, or nothing on Cancel.
    static std::optional<QList<VaultMerge::Choice>> ask(const VaultMerge &merge, QWidget *parent);

    QList<VaultMerge::Choice> choices() const;

    QCheckBox *chkShowPasswords;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;

private:
    // One side of a conflict as a line of text, the password masked unless shown.
    QString sideText(const EntryStore &store, qsizetype row) const;
    void showPasswords();

    const VaultMerge &m_merge;
    QList<QButtonGroup *> m_choices;
    // Each conflict's two sides: mine, then theirs.
    QList<QLabel *> m_sides;
};
