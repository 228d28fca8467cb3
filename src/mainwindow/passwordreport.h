#pragma once

#include <QObject>
#include <QPointer>

class EntryCommands;
class EntryListView;
class Vault;
class frmReport;

// Data > Password Report...: the report window, made anew at each opening (the entries change with
// every save), and a row of it opened in the entry dialog. It lists entries, so a lock closes it
// rather than leave it hidden.
class PasswordReport : public QObject
{
    Q_OBJECT

public:
    PasswordReport(const Vault &vault, EntryListView &list, EntryCommands &commands,
                   QWidget &window);

    void open();
    void close();
    QWidget *window() const;

private:
    const Vault &m_vault;
    EntryListView &m_list;
    EntryCommands &m_commands;
    QWidget &m_window;
    QPointer<frmReport> m_report;
};
