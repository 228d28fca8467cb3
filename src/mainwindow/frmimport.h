#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
struct ImportPlan;

// The window that shows what an import will do before anything is stored: how many entries,
// what is skipped and why, what is not carried over, and the logins that cannot be stored, by
// name. "Import" stores them as one change; "Cancel" (or closing it) stores nothing.
class frmImport : public QWidget
{
    Q_OBJECT

public:
    frmImport(const QString &source, const ImportPlan &plan);

    QLabel *lblSource;
    QLabel *lblSummary;
    QLabel *lblBad;
    QListWidget *lstBad;
    QPushButton *cmdImport;
    QPushButton *cmdCancel;

Q_SIGNALS:
    void importRequested();
};
