#include "vault/vaultfile.h"

#include "vault/cipher.h"
#include "vault/fileexists.h"
#include "vault/vaulttext.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

constexpr QByteArrayView LineEnd = "\r\n";
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool isBlankLine(QByteArrayView line)
{
    return line.isEmpty() || line == " ";
}

} // namespace

VaultFile::VaultFile(const QString &folder)
    : m_path(QDir(folder).filePath(FileName))
{ }

bool VaultFile::ensureExists()
{
    if (FileExists(m_path))
        return true;
    return write(LineEnd.toByteArray());
}

bool VaultFile::read(VaultContents *contents)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_errorString = file.errorString();
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_errorString = file.errorString();
        return false;
    }

    const QList<QByteArrayView> lines = splitLines(data);
    contents->firstLine = lines.isEmpty() ? QString() : Cipher::decipherLine(lines.first());
    contents->entries.clear();
    contents->entries.reserve(lines.size());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!isBlankLine(lines[i]))
            contents->entries.append(parseRecord(lines[i]));
    }
    return true;
}

bool VaultFile::writeFirstPassword(const QString &masterPassword)
{
    QByteArray data;
    Cipher::appendCiphered(data, masterPassword);
    data += LineEnd;
    return write(data);
}

bool VaultFile::save(const QString &masterPassword, const QList<Entry> &entries)
{
    return write(serialize(masterPassword, entries));
}

QList<QByteArrayView> VaultFile::splitLines(QByteArrayView data)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] != '\r')
            continue;
        lines.append(data.sliced(start, i - start));
        if (i + 1 < data.size() && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < data.size())
        lines.append(data.sliced(start));
    return lines;
}

Entry VaultFile::parseRecord(QByteArrayView cipheredLine)
{
    const QString record = Cipher::decipherLine(cipheredLine);
    const qsizetype first = record.indexOf(VaultText::Separator);
    if (first < 0)
        return { record, {}, {} };
    const qsizetype passwordStart = first + VaultText::Separator.size();
    const qsizetype second = record.indexOf(VaultText::Separator, passwordStart);
    if (second < 0)
        return { record.left(first), record.mid(passwordStart), {} };
    return { record.left(first), record.mid(passwordStart, second - passwordStart),
             record.mid(second + VaultText::Separator.size()) };
}

QByteArray VaultFile::serialize(const QString &masterPassword, const QList<Entry> &entries)
{
    qsizetype size = masterPassword.size() + 2 * LineEnd.size();
    for (const Entry &entry : entries)
        size += entry.username.size() + entry.password.size() + entry.location.size() + 8;

    QByteArray data;
    data.reserve(size);
    Cipher::appendCiphered(data, masterPassword);
    data += LineEnd;
    for (const Entry &entry : entries) {
        Cipher::appendCiphered(data, entry.username);
        Cipher::appendCiphered(data, VaultText::Separator);
        Cipher::appendCiphered(data, entry.password);
        Cipher::appendCiphered(data, VaultText::Separator);
        Cipher::appendCiphered(data, entry.location);
        data += LineEnd;
    }
    data += LineEnd;
    return data;
}

bool VaultFile::write(const QByteArray &data)
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_errorString = file.errorString();
        return false;
    }
    // Best effort: a file system without Unix permissions still gets its vault.
    file.setPermissions(OwnerOnly);
    // QSaveFile can commit a truncated file after a failed write, so every step is checked and
    // any failure cancels the write before commit() is reached.
    if (file.write(data) != data.size() || !file.flush()) {
        m_errorString = file.errorString();
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!file.commit()) {
        m_errorString = file.errorString();
        return false;
    }
    return true;
}
