/*
 * Reads and writes ProgramSettings as text under the product's Settings section through the
 * platform layer. Each number is clamped on load, and apply hands the backup counts to the vault
 * layer.
 */
#include "mainwindow/programsettings.h"

#include "platform/platform.h"
#include "presentation/branding.h"
#include "vault/vaultbackups.h"

#include <algorithm>

namespace {

const QString Section = QStringLiteral("Settings");

// Returns fallback when the stored text is not a number; a number outside lowest to highest is
// clamped. For example, a stored 5000 for lockIdleMinutes reads back as 1440.
int stored(const char *key, int fallback, int lowest, int highest)
{
    bool number = false;
    const int value = platform()
                          .setting(Branding.productName, Section, QString::fromLatin1(key),
                                   QString::number(fallback))
                          .toInt(&number);
    return number ? std::clamp(value, lowest, highest) : fallback;
}

void store(const char *key, int value)
{
    platform().saveSetting(Branding.productName, Section, QString::fromLatin1(key),
                           QString::number(value));
}

} // namespace

ProgramSettings ProgramSettings::load()
{
    ProgramSettings settings;
    settings.clipboardClearSeconds
        = stored("clipboardClearSeconds", settings.clipboardClearSeconds, 0, LongestClear);
    // Zero stays as never; any other value below ShortestClear is raised to it, so a stored 1 to 4
    // reads as 5.
    if (settings.clipboardClearSeconds > 0)
        settings.clipboardClearSeconds = std::max(settings.clipboardClearSeconds, ShortestClear);
    // Booleans are stored as 0 or 1; only a stored 1 reads as true, and clamping turns any larger
    // number into 1.
    settings.clipboardClearAll = stored("clipboardClearAll", 0, 0, 1) == 1;
    settings.lockIdleMinutes = stored("lockIdleMinutes", settings.lockIdleMinutes, 0, LongestIdle);
    settings.lockOnSessionLock = stored("lockOnSessionLock", 1, 0, 1) == 1;
    settings.backupsKept = stored("backupsKept", settings.backupsKept, 1, MostBackups);
    settings.backupDays = stored("backupDays", settings.backupDays, 0, MostBackupDays);
    // The shortcut is read as text, with no range check.
    settings.autoTypeShortcut = platform().setting(
        Branding.productName, Section, u"autoTypeShortcut"_qs, settings.autoTypeShortcut);
    settings.autoTypeDelay = stored("autoTypeDelay", settings.autoTypeDelay, 0, LongestKeyDelay);
    return settings;
}

void ProgramSettings::save() const
{
    store("clipboardClearSeconds", clipboardClearSeconds);
    store("clipboardClearAll", clipboardClearAll ? 1 : 0);
    store("lockIdleMinutes", lockIdleMinutes);
    store("lockOnSessionLock", lockOnSessionLock ? 1 : 0);
    store("backupsKept", backupsKept);
    store("backupDays", backupDays);
    platform().saveSetting(Branding.productName, Section, u"autoTypeShortcut"_qs, autoTypeShortcut);
    store("autoTypeDelay", autoTypeDelay);
}

void ProgramSettings::apply() const
{
    VaultBackups::setKept(backupsKept, backupDays);
}
