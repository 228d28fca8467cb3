/*
 * Opens the password report over the main window and turns a row picked there into a selected,
 * scrolled-to entry opened for editing.
 */
#include "mainwindow/passwordreport.h"

#include "mainwindow/entrycommands.h"
#include "mainwindow/entrylistview.h"
#include "mainwindow/frmreport.h"
#include "widgets/controls.h"

PasswordReport::PasswordReport(const Vault &vault, EntryListView &list, EntryCommands &commands,
                               QWidget &window)
    : QObject(&window)
    , m_vault(vault)
    , m_list(list)
    , m_commands(commands)
    , m_window(window)
{ }

void PasswordReport::open()
{
    close();
    Controls::showOnce(
        m_report,
        [this] {
            return new frmReport(m_vault, [this](int row) {
                // Clearing first leaves the picked row as the only selection when Edit is called.
                m_list.clearSelection();
                m_list.setRowSelected(row, true);
                m_list.scrollToRow(row);
                m_commands.Edit();
            });
        },
        &m_window);
}

void PasswordReport::close()
{
    if (m_report)
        m_report->close();
}

QWidget *PasswordReport::window() const
{
    return m_report.data();
}
