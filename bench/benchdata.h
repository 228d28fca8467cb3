/*
 * Builds reproducible benchmark input: benchEntries draws entries from a generator seeded with a
 * fixed default, so the same seed and count give the same list. writeBenchVault serializes such a
 * list under a fixed master password and writes it to the vault path of the given folder.
 */
#pragma once

#include "vault/entry.h"
#include "vault/vaultfile.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QString>

// Seeded vault contents shaped like real ones: user names of 8 to 30 bytes, passwords of 12 to 24
// and locations of 15 to 60, about 3 % of the letters accented.
inline QList<Entry> benchEntries(int count, quint32 seed = 1207)
{
    static const QString accented
        = QStringLiteral("\u00e9\u00e8\u00e0\u00fc\u00f6\u00e4\u00e7\u00f1");
    static const QString plain
        = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                         "0123456789");
    QRandomGenerator random(seed);
    const auto text = [&](int shortest, int longest) {
        // The upper bound of bounded is exclusive, hence the +1: text(8, 30) yields 8 to 30
        // characters, and every one is overwritten below.
        QString result(random.bounded(shortest, longest + 1), Qt::Uninitialized);
        for (QChar &character : result)
            character = random.bounded(100) < 3 ? accented[random.bounded(accented.size())]
                                                : plain[random.bounded(plain.size())];
        return result;
    };
    QList<Entry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries.append({ text(8, 30), text(12, 24), text(15, 60) });
    return entries;
}

inline bool writeBenchVault(const QString &folder, int count)
{
    QFile file(VaultFile(folder).path());
    const QByteArray data
        = VaultFile::serialize(QStringLiteral("bench master"), benchEntries(count));
    // False if the file cannot be opened or fewer bytes than serialized were written.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
