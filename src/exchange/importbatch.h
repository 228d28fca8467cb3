#pragma once

#include "vault/entry.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>

// A login read from another keeper's file, with where it came from (a line, "\"Mail\"") so that
// a login that cannot be stored can be named.
struct ImportedLogin
{
    int line = 0; // the line of a CSV file it was read from, or 0
    QString origin; // the title or path it is known by otherwise
    Entry entry;
    QString problem; // why it cannot be stored as it is, or empty
};

// What one file of another keeper holds, as far as the vault can take it: the logins, and an
// account of everything else, so that nothing is left behind without a word.
class ImportBatch
{
public:
    // Items that are not logins, and items the other keeper had thrown away.
    enum class Skipped { SecureNote, Card, Identity, SshKey, OtherItem, Deleted, Count };
    // What a login had that an entry has no place for.
    enum class Dropped {
        Title,
        Notes,
        OneTimePassword,
        ExtraUrl,
        CustomField,
        Attachment,
        Group,
        Count
    };

    QList<ImportedLogin> logins;

    void skip(Skipped kind, int count = 1) { m_skipped[size_t(kind)] += count; }
    void drop(Dropped field, int count = 1) { m_dropped[size_t(field)] += count; }
    // A folder or group a login was in: each one counts once.
    void dropGroup(const QString &name);
    int skipped(Skipped kind) const { return m_skipped[size_t(kind)]; }
    int dropped(Dropped field) const;

    // The title, kept when it is what the location was made of, or when it says the same.
    void dropTitle(const QString &title, const QString &location);
    // Adds a login; a login with no location takes its title as the location.
    ImportedLogin &add(const QString &origin, const QString &username, const QString &password,
                       const QString &url, const QString &title);

private:
    std::array<int, size_t(Skipped::Count)> m_skipped {};
    std::array<int, size_t(Dropped::Count)> m_dropped {};
    QSet<QString> m_groups;
};

// What an import will do to the vault: the entries to add, the logins the vault holds already,
// and those that cannot be stored, with the account of the rest.
struct ImportPlan
{
    ImportBatch batch;
    QList<Entry> added;
    int duplicates = 0;
    QList<ImportedLogin> bad;

    // Entries the vault holds (the same user name, password and location) are not added again,
    // nor is a login the file holds twice.
    static ImportPlan make(ImportBatch batch, const QList<Entry> &held);

    // The summary, one line to a kind of thing: what is stored, what is skipped and why, and
    // what is not carried over. The logins that cannot be stored are named by badLines().
    QStringList summary() const;
    QStringList badLines() const;
    // Where a login came from, as the summary names it: "line 4", "\"Mail\"".
    static QString originOf(const ImportedLogin &login);
};
