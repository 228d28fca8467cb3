/*
 * Import runs in steps across windows: a file is chosen and recognised, a password window is shown
 * when the source needs one and its request calls read, then a plan made against the vault's
 * present entries is shown in an import window whose request stores the plan's added entries
 * through the commands. The source and the plan are held between these steps. The plan's passwords
 * are wiped whenever it is replaced, stored, its window is destroyed, the windows are closed, or
 * the exchange goes. Export builds the chosen format in memory, writes it atomically and wipes the
 * bytes either way.
 */
#include "mainwindow/vaultexchange.h"

#include "exchange/exportfile.h"
#include "exchange/importsource.h"
#include "mainwindow/entrycommands.h"
#include "mainwindow/frmdatabasepassword.h"
#include "mainwindow/frmimport.h"
#include "platform/platform.h"
#include "vault/atomicfile.h"
#include "vault/vault.h"
#include "vault/wipe.h"
#include "widgets/controls.h"

#include <QFileInfo>
#include <QWidget>

namespace {

using Format = ImportSource::Format;

// The formats behind the file dialog's filters, in their order; the first recognises any.
constexpr Format ImportFormats[]
    = { Format::Unknown,       Format::Csv,    Format::Kdbx,     Format::KeePassXml,
        Format::BitwardenJson, Format::OnePux, Format::PassStore };

// The passwords of added and bad entries alike are overwritten before the plan is reset, not
// merely released with it.
void wipePlan(ImportPlan &plan)
{
    for (Entry &entry : plan.added)
        wipe(entry.password);
    for (ImportedLogin &login : plan.bad)
        wipe(login.entry.password);
    plan = ImportPlan();
}

} // namespace

// Parented to the main window, so the exchange goes with it.
VaultExchange::VaultExchange(Vault &vault, EntryCommands &commands, QWidget &window)
    : QObject(&window)
    , m_vault(vault)
    , m_commands(commands)
    , m_window(window)
{ }

VaultExchange::~VaultExchange()
{
    wipePlan(m_plan);
}

QStringList VaultExchange::importFilters()
{
    return { tr("Any file Corvelle imports (*)"),     tr("CSV file (*.csv)"),
             tr("KeePass database (*.kdbx)"),         tr("KeePass XML export (*.xml)"),
             tr("Bitwarden JSON export (*.json)"),    tr("1Password export (*.1pux)"),
             tr("pass store: any file in it (*.gpg)") };
}

QStringList VaultExchange::exportFilters()
{
    return { tr("CSV file (*.csv)"), tr("KeePass XML file (*.xml)"),
             tr("KeePassXC CSV file (*.csv)"), tr("Bitwarden CSV file (*.csv)") };
}

void VaultExchange::Import()
{
    // One import at a time: a window of one still open comes forward instead.
    for (QWidget *open : windows()) {
        // windows() holds nullptr for a window not open; those are skipped.
        if (open && open->isVisible()) {
            Controls::bringForward(open);
            return;
        }
    }
    const ChosenFile chosen
        = platform().chooseFile(&m_window, { tr("Import from File"), importFilters() });
    // An empty path: the dialog was cancelled and nothing changes.
    if (chosen.path.isEmpty())
        return;
    // Filter 0 (any file) or an index outside the table, such as -1, leaves the format Unknown for
    // recognise() to settle; filter 2 gives Kdbx.
    const Format format = chosen.filter > 0 && chosen.filter < int(std::size(ImportFormats))
        ? ImportFormats[chosen.filter]
        : Format::Unknown;
    m_source = std::make_unique<ImportSource>(chosen.path, format);
    if (!m_source->recognise())
        return failed(m_source->errorString());
    // A source without a password is read at once, with an empty one.
    if (!m_source->needsPassword())
        return read(QString());

    // The window has no parent; it is centred over the main window, and its request reads through
    // the source held at this moment.
    m_passwordWindow = new frmDatabasePassword(QFileInfo(chosen.path).fileName());
    connect(m_passwordWindow, &frmDatabasePassword::openRequested, this,
            [this](const QString &password, const QString &keyFile) {
                m_source->setKeyFile(keyFile);
                read(password);
            });
    Controls::centreOver(m_passwordWindow, &m_window);
    m_passwordWindow->show();
    m_passwordWindow->activateWindow();
}

void VaultExchange::read(const QString &password)
{
    ImportBatch batch;
    const ImportSource::Result result = m_source->read(password, &batch);
    // Only a wrong password with the window still open keeps it for another try; every other
    // outcome closes it first.
    if (result == ImportSource::Result::WrongPassword && m_passwordWindow)
        return m_passwordWindow->showProblem(tr("This password (or key file) does not open the "
                                                "database. Please try again."));
    if (m_passwordWindow)
        m_passwordWindow->close();
    if (result != ImportSource::Result::Read)
        return failed(m_source->errorString());
    // The earlier plan's passwords are wiped before the new plan takes its place.
    wipePlan(m_plan);
    // Matched against the vault's entries as they are now, not as they were when the file was
    // chosen.
    m_plan = ImportPlan::make(std::move(batch), m_vault.entries());
    showPlan();
}

void VaultExchange::showPlan()
{
    const QString source = tr("From \"%1\", %2:")
                               .arg(QFileInfo(m_source->path()).fileName(),
                                    ImportSource::describe(m_source->format()));
    auto *window = new frmImport(source, m_plan);
    m_importWindow = window;
    connect(window, &frmImport::importRequested, this, &VaultExchange::store);
    // What was read goes with its window; a later import's window has a plan of its own. (The
    // window is only a QObject by now: it is compared as one.)
    connect(window, &QObject::destroyed, this, [this](QObject *gone) {
        if (gone == m_planWindow) {
            m_planWindow = nullptr;
            wipePlan(m_plan);
        }
    });
    m_planWindow = window;
    Controls::centreOver(m_importWindow, &m_window);
    m_importWindow->show();
    m_importWindow->activateWindow();
}

void VaultExchange::store()
{
    // A plan that adds nothing hands nothing to the commands.
    if (!m_plan.added.isEmpty())
        m_commands.Import(m_plan.added);
    wipePlan(m_plan);
}

void VaultExchange::failed(const QString &reason)
{
    MsgBox(&m_window,
           tr("\"%1\" could not be imported: %2.\n\nNothing was stored.")
               .arg(QFileInfo(m_source->path()).fileName(), reason),
           QString(), QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Warning);
    // The source is dropped only after the message, which needs its path.
    m_source.reset();
}

void VaultExchange::Export()
{
    const ChosenFile chosen = platform().chooseFile(
        &m_window, { tr("Export to File"), exportFilters(), true, u"corvelle-export.csv"_qs });
    if (chosen.path.isEmpty())
        return;
    // The filter indexes the format names; an index outside them, such as -1, falls back to csv.
    QString format = ExportFile::formatNames().value(chosen.filter, u"csv"_qs);
    QString path = chosen.path;
    // A name typed with ".xml" under the first kind (the default) asks for the XML file.
    if (chosen.filter <= 0 && QFileInfo(path).suffix().compare(u"xml"_qs, Qt::CaseInsensitive) == 0)
        format = u"keepass-xml"_qs;
    // A name without a suffix gets the format's own, so "backup" becomes "backup." plus that
    // suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + ExportFile::suffix(format);
    // Checked after the suffix is added, so the name compared is the one that would be written.
    if (ExportFile::isVaultFile(path, m_vault.path())) {
        MsgBox(&m_window,
               tr("\"%1\" is the vault or a file Corvelle keeps beside it. Please export to a "
                  "file elsewhere.")
                   .arg(path),
               QString(), QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Warning);
        return;
    }
    if (MsgBox(&m_window,
               tr("The file will hold every password in plain text. Keep it where only you can "
                  "reach it, and delete it when you no longer need it."),
               tr("Export"), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
               QMessageBox::Warning)
        != QMessageBox::Ok)
        return;
    QByteArray bytes;
    QString reason;
    // The file is written only when the format was built; reason holds whichever step failed.
    const bool written = ExportFile::write(format, m_vault.entries(), &bytes, &reason)
        && AtomicFile::write(path, bytes, &reason);
    // Wiped whether or not the write succeeded.
    wipe(bytes);
    if (!written) {
        MsgBox(&m_window,
               tr("Could not export to \"%1\": %2.\n\nNothing was written.").arg(path, reason),
               QString(), QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Warning);
        return;
    }
    // The count is the vault's, with %n giving the plural form.
    Q_EMIT status(tr("Exported %n entries to %1.", nullptr, int(m_vault.count())).arg(path));
}

frmDatabasePassword *VaultExchange::passwordWindow() const
{
    return m_passwordWindow;
}

frmImport *VaultExchange::importWindow() const
{
    return m_importWindow;
}

QList<QWidget *> VaultExchange::windows() const
{
    return { m_passwordWindow.data(), m_importWindow.data() };
}

void VaultExchange::closeWindows()
{
    if (m_passwordWindow)
        m_passwordWindow->close();
    if (m_importWindow)
        m_importWindow->close();
    // The plan is wiped at once rather than left to the import window's destroyed signal.
    wipePlan(m_plan);
    m_source.reset();
}
