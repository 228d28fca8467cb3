#include "modglobals.h"

#include "entrylistmodel.h"
#include "form1.h"
#include "forms.h"
#include "frmpass.h"
#include "platform.h"
#include "vaultfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

namespace modGlobals {

QString MasterPassword;
QString StoredPassword;
bool PassMode = false;
int TryCount = 0;
QList<Entry> PendingEntries;
QString VaultFolder;

namespace {

void tellFileFailure(const QString &doing, const VaultFile &vault, const QString &consequence)
{
    const QString text = QStringLiteral("Could not %1 the vault file \"%2\": %3.\n\n%4")
                             .arg(doing, vault.path(), vault.errorString(), consequence);
    MsgBox(Forms::pass ? static_cast<QWidget *>(Forms::pass) : Forms::main.data(), text);
}

void setStatus(const QString &message)
{
    if (Forms::main)
        Forms::main->SetStatus(message);
}

} // namespace

QString vaultFolder()
{
    return VaultFolder.isEmpty() ? QCoreApplication::applicationDirPath() : VaultFolder;
}

QString vaultPath()
{
    return VaultFile(vaultFolder()).path();
}

void OpenVault()
{
    VaultFile vault(vaultFolder());
    VaultContents contents;
    if (!vault.ensureExists()) {
        tellFileFailure(QStringLiteral("create"), vault,
                        QStringLiteral("Corvelle keeps its vault next to the program and needs to "
                                       "write to that folder. The program will close now."));
        platform().endProgram();
        return;
    }
    if (!vault.read(&contents)) {
        tellFileFailure(QStringLiteral("read"), vault,
                        QStringLiteral("The program will close now without changing the file."));
        platform().endProgram();
        return;
    }
    if (!contents.firstLine.isEmpty()) {
        StoredPassword = contents.firstLine;
        ShowVerifyMode();
    } else {
        PendingEntries = contents.entries;
        ShowCreateMode();
    }
}

void LoadVault()
{
    VaultFile vault(vaultFolder());
    VaultContents contents;
    if (!vault.ensureExists() || !vault.read(&contents)) {
        tellFileFailure(QStringLiteral("read"), vault,
                        QStringLiteral("The program will close now without changing the file."));
        platform().endProgram();
        return;
    }
    Forms::main->entryModel()->appendEntries(contents.entries);
    setStatus(QStringLiteral("Loaded %1 entries").arg(contents.entries.size()));
    Forms::main->afterFormLoad();
}

bool WriteFirstPassword()
{
    VaultFile vault(vaultFolder());
    // Each write creates the file when it is missing: no separate creation step is needed.
    const bool written = PendingEntries.isEmpty() ? vault.writeFirstPassword(MasterPassword)
                                                  : vault.save(MasterPassword, PendingEntries);
    if (!written) {
        tellFileFailure(QStringLiteral("write"), vault,
                        QStringLiteral("The master password was not stored. Please try again."));
        return false;
    }

    // Closing hides the gate at once; it is deleted once its own key or click event is over.
    if (Forms::pass)
        Forms::pass->close();
    if (!PendingEntries.isEmpty()) {
        Forms::main->entryModel()->appendEntries(PendingEntries);
        PendingEntries.clear();
    }
    setStatus(QStringLiteral("Password created successfully"));
    Forms::main->afterFormLoad();
    return true;
}

bool SaveVault()
{
    VaultFile vault(vaultFolder());
    if (!vault.ensureExists()
        || !vault.save(MasterPassword, Forms::main->entryModel()->entries())) {
        setStatus(QStringLiteral("Save failed: ") + vault.errorString());
        tellFileFailure(QStringLiteral("save"), vault,
                        QStringLiteral("Your change was not saved; the file still holds what it "
                                       "held before."));
        return false;
    }
    setStatus(QStringLiteral("Saved ") + GeneralDateText(QDateTime::currentDateTime()));
    return true;
}

void ShowCreateMode()
{
    PassMode = true;
    frmPass::open();
}

void ShowVerifyMode()
{
    PassMode = false;
    frmPass::open();
}

QString GeneralDateText(const QDateTime &moment)
{
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    if (moment.time() == QTime(0, 0))
        return date;
    // The long time format without its time zone, as the desktop's general date shows it.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(u't');
    return date + u' ' + locale.toString(moment.time(), timeFormat.trimmed());
}

void reset()
{
    MasterPassword.clear();
    StoredPassword.clear();
    PassMode = false;
    TryCount = 0;
    PendingEntries.clear();
    VaultFolder.clear();
}

} // namespace modGlobals
