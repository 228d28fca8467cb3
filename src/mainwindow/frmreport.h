#pragma once

#include "vault/passwordstrength.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;
class QTreeWidget;
class Vault;

// The password report: every entry with something to fix, with all its reasons, sortable by any
// column. Enter or a double click opens the entry; Export... writes the report as CSV, without a
// single password.
class frmReport : public QWidget
{
    Q_OBJECT

public:
    // open is handed a row of the list to open in the entry dialog.
    frmReport(const Vault &vault, std::function<void(int)> open);

    // The report as CSV: a header row and one row per entry, no password.
    QByteArray csv() const;

    QComboBox *cboWeakBelow;
    QTreeWidget *lstReport;
    QPushButton *cmdExport;
    QPushButton *cmdClose;

private:
    void fill();
    void exportReport();

    const Vault &m_vault;
    std::function<void(int)> m_open;
};
