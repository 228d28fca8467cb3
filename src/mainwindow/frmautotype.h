#pragma once

#include "vault/entry.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The window Auto-Type shows when the active window's title fits several entries, or none: their
// user names and locations (every entry's when none fits), with a find box that narrows the list
// as it is typed in. Enter, a double click or "Type" chooses the selected login; Escape, "Cancel"
// or closing the window chooses none.
class frmAutoType : public QWidget
{
    Q_OBJECT

public:
    // The rows of the entries to offer, by their rows in the vault.
    frmAutoType(const QList<Entry> &entries, const QList<int> &rows, bool findFirst);

    QLabel *lblFind;
    QLineEdit *txtFind;
    QListWidget *lstLogins;
    QPushButton *cmdType;
    QPushButton *cmdCancel;

Q_SIGNALS:
    // The vault's row of the login chosen.
    void chosen(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filter(const QString &text);
    void choose();
};
