#pragma once

#include "vault/entry.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What the vault file holds: the deciphered first line and every entry line after it.
struct VaultContents
{
    QString firstLine;
    QList<Entry> entries;
};

// The vault file "data.enc" and its byte layout. Every line is the ciphered Windows-1252 bytes of
// one text followed by CR LF: the master password first, then one "user|||password|||location"
// line per entry, then an empty line. Writes replace the file atomically and keep it owner-only;
// a failed write leaves the previous file whole and says why in errorString().
class VaultFile
{
public:
    static constexpr QLatin1StringView FileName { "data.enc" };

    explicit VaultFile(const QString &folder);

    QString path() const { return m_path; }
    QString errorString() const { return m_errorString; }

    // Creates the file as one empty line when there is no file yet.
    bool ensureExists();
    bool read(VaultContents *contents);
    bool writeFirstPassword(const QString &masterPassword);
    bool save(const QString &masterPassword, const QList<Entry> &entries);

    // A line ends at CR, and an LF right after the CR belongs to the line end; a lone LF is data.
    // The end of the data ends the last line, so data that ends in CR LF has no empty line after.
    static QList<QByteArrayView> splitLines(QByteArrayView data);
    // Fields split at the first two "|||"; what is missing stays empty and anything after the
    // second separator, further separators included, belongs to the location.
    static Entry parseRecord(QByteArrayView cipheredLine);
    static QByteArray serialize(const QString &masterPassword, const QList<Entry> &entries);

private:
    bool write(const QByteArray &data);

    QString m_path;
    QString m_errorString;
};
