#pragma once

#include <QString>

// The settings of the Settings window, stored beside the help's in the program's settings file,
// section "Settings". Each value is kept within its range when it is read, whatever the file says.
struct ProgramSettings
{
    // Seconds until a copied password leaves the clipboard: 0 for never, else 5 to 300.
    int clipboardClearSeconds = 20;
    // Whether copied user names and locations leave it too.
    bool clipboardClearAll = false;
    // Minutes without input before the window locks itself: 0 for never, else 1 to 1440.
    int lockIdleMinutes = 10;
    bool lockOnSessionLock = true;
    // The backups kept: the newest ones, and the newest of each of the last days.
    int backupsKept = 20;
    int backupDays = 30;
    // Auto-Type: the shortcut taken from every window (portable text, "Ctrl+Alt+A"; empty for
    // none), and the pause between typed keys in milliseconds, 0 to 1000.
    QString autoTypeShortcut = QStringLiteral("Ctrl+Alt+A");
    int autoTypeDelay = 10;

    static constexpr int ShortestClear = 5;
    static constexpr int LongestClear = 300;
    static constexpr int LongestIdle = 1440;
    static constexpr int MostBackups = 1000;
    static constexpr int MostBackupDays = 3650;
    static constexpr int LongestKeyDelay = 1000;

    static ProgramSettings load();
    void save() const;
    // Hands the backup counts to the vault layer.
    void apply() const;
};
