#pragma once

#include "exchange/importbatch.h"

#include <QObject>
#include <QPointer>

#include <memory>

class EntryCommands;
class ImportSource;
class Vault;
class frmDatabasePassword;
class frmImport;
class QWidget;

// File > Import... and File > Export...: another keeper's file (or a pass store) read into the
// vault, and the vault written for another keeper. An import shows what it will store, skip and
// leave behind before anything is stored, and is then one change that Undo takes back.
class VaultExchange : public QObject
{
    Q_OBJECT

public:
    VaultExchange(Vault &vault, EntryCommands &commands, QWidget &window);
    ~VaultExchange() override;

    void Import();
    void Export();
    // On lock: the windows go, and what was read with them.
    void closeWindows();

    frmDatabasePassword *passwordWindow() const;
    frmImport *importWindow() const;
    // Both, or nullptr for one that is not open.
    QList<QWidget *> windows() const;

    // The file dialog's kinds of file to import, and the format each stands for.
    static QStringList importFilters();
    static QStringList exportFilters();

Q_SIGNALS:
    void status(const QString &message);

private:
    // Reads the chosen source (with the database's password when it needs one), then shows
    // what the import would do.
    void read(const QString &password);
    void showPlan();
    void store();
    void failed(const QString &reason);

    Vault &m_vault;
    EntryCommands &m_commands;
    QWidget &m_window;
    std::unique_ptr<ImportSource> m_source;
    ImportPlan m_plan;
    QPointer<frmDatabasePassword> m_passwordWindow;
    QPointer<frmImport> m_importWindow;
    // The window m_plan belongs to, until it is gone.
    const QObject *m_planWindow = nullptr;
};
