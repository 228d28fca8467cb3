#pragma once

#include "vault/entry.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QFile;

// What the vault file holds: the deciphered first line and every entry line after it.
struct VaultContents
{
    QString firstLine;
    QList<Entry> entries;
};

// The vault file "data.enc" and its byte layout. Every line is the ciphered Windows-1252 bytes of
// one text followed by CR LF: the master password first, then one "user|||password|||location"
// line per entry, then an empty line. Writes replace the file atomically, keep it owner-only and
// sync its folder; a failed write leaves the previous file whole and says why in errorString().
class VaultFile
{
public:
    static constexpr QLatin1StringView FileName { "data.enc" };

    explicit VaultFile(const QString &folder);

    QString path() const { return m_path; }
    QString folder() const { return m_folder; }
    QString errorString() const { return m_errorString; }

    // Creates the file as one empty line when there is no file yet.
    bool ensureExists();
    bool readBytes(QByteArray *data);
    bool read(VaultContents *contents);
    // The first line alone, deciphered: all the start-up check needs.
    bool readFirstLine(QString *firstLine);
    bool writeFirstPassword(const QString &masterPassword);
    bool save(const QString &masterPassword, const QList<Entry> &entries);
    bool write(QByteArrayView data);

    // Takes away the group's and others' access to a vault the user owns.
    bool makeOwnerOnly();
    // Removes what a save that was killed half-way left beside the vault: regular files of ours
    // with the name only a save's temporary file has. Only while this run holds the vault's lock.
    int removeLeftoverTemporaries() const;

    // A line ends at CR, and an LF right after the CR belongs to the line end; a lone LF is data.
    // The end of the data ends the last line, so data that ends in CR LF has no empty line after.
    static QList<QByteArrayView> splitLines(QByteArrayView data);
    // A line after the first that holds no entry and is skipped: empty, or one blank.
    static bool isBlankRecord(QByteArrayView line);
    // The deciphered first line of a whole file: the master password.
    static QString firstLineOf(QByteArrayView data);
    // The whole file in one pass; lines that are empty or one blank after the first are skipped.
    static VaultContents parse(QByteArrayView data);
    // Fields split at the first two "|||"; what is missing stays empty and anything after the
    // second separator, further separators included, belongs to the location.
    static Entry parseRecord(QByteArrayView cipheredLine);
    static QByteArray serialize(const QString &masterPassword, const QList<Entry> &entries);

private:
    void failWith(const QString &qtReason, int savedErrno);
    bool openForReading(QFile &file);

    QString m_folder;
    QString m_path;
    QString m_errorString;
};
