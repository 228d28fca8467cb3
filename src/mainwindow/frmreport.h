#pragma once

#include "vault/passwordstrength.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class StrengthEstimates;
class QPushButton;
class QTreeWidget;
class Vault;

// The password report: every entry with something to fix, with all its reasons, sortable by any
// column. Enter or a double click opens the entry; Export... writes the report as CSV, without a
// single password. The window opens at once and fills as the estimates arrive from their worker
// threads, under a line that counts them; estimates made before in the session are taken from
// the vault's cache.
class frmReport : public QWidget
{
    Q_OBJECT

public:
    // open is handed a row of the list to open in the entry dialog.
    frmReport(const Vault &vault, std::function<void(int)> open);
    ~frmReport() override;

    // Whether every password has been estimated.
    bool isComplete() const;

    // The report as CSV: a header row and one row per entry, no password.
    QByteArray csv() const;

    QComboBox *cboWeakBelow;
    QTreeWidget *lstReport;
    QLabel *lblProgress;
    QPushButton *cmdExport;
    QPushButton *cmdClose;

Q_SIGNALS:
    // Once every password has been estimated.
    void completed();

private:
    void fill();
    void addRows(qsizetype first, qsizetype last);
    void showProgress();
    void exportReport();

    const Vault &m_vault;
    std::function<void(int)> m_open;
    std::unique_ptr<StrengthEstimates> m_estimates;
    // The master password's code-page bytes, to find the entries that reuse it.
    QByteArray m_master;
    // The shares of rows known so far, to fill anew from when the strength asked for changes.
    std::vector<std::pair<qsizetype, qsizetype>> m_known;
    QElapsedTimer m_sinceProgress;
};
