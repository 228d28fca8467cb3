/*
 * Finds which kind of export a path holds and reads it into an ImportBatch. The constructor may
 * force a format. recognise checks the path and sniffs the format, storing the file's bytes, or
 * the store root for pass. read depends on that stored state and passes the bytes or the path to
 * the reader for the format. A KeePass database also needs the password and, when one is set, a
 * key file; the secrets passed through read are wiped after use.
 */
#include "exchange/importsource.h"

#include "exchange/bitwardenjson.h"
#include "exchange/csvfile.h"
#include "exchange/kdbxfile.h"
#include "exchange/keepassxml.h"
#include "exchange/onepux.h"
#include "exchange/passstore.h"
#include "vault/wipe.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

struct Named
{
    const char16_t *name;
    ImportSource::Format format;
};

// Each name is the spelling accepted for a forced format; formatNames lists the names in this
// order.
constexpr Named Formats[] = {
    { u"csv", ImportSource::Format::Csv },
    { u"kdbx", ImportSource::Format::Kdbx },
    { u"keepass-xml", ImportSource::Format::KeePassXml },
    { u"bitwarden-json", ImportSource::Format::BitwardenJson },
    { u"1pux", ImportSource::Format::OnePux },
    { u"pass", ImportSource::Format::PassStore },
};

} // namespace

QStringList ImportSource::formatNames()
{
    QStringList names;
    for (const Named &named : Formats)
        names << QString::fromUtf16(named.name);
    return names;
}

ImportSource::Format ImportSource::formatNamed(const QString &name)
{
    for (const Named &named : Formats) {
        // The match is exact and case-sensitive; any other name gives Unknown.
        if (name == QStringView(named.name))
            return named.format;
    }
    return Format::Unknown;
}

QString ImportSource::describe(Format format)
{
    switch (format) {
    case Format::Csv:
        return QCoreApplication::translate("ImportSource", "a CSV file");
    case Format::Kdbx:
        return QCoreApplication::translate("ImportSource", "a KeePass database");
    case Format::KeePassXml:
        return QCoreApplication::translate("ImportSource", "a KeePass XML export");
    case Format::BitwardenJson:
        return QCoreApplication::translate("ImportSource", "a Bitwarden JSON export");
    case Format::OnePux:
        return QCoreApplication::translate("ImportSource", "a 1Password export");
    case Format::PassStore:
        return QCoreApplication::translate("ImportSource", "a pass store");
    case Format::Unknown:
        break;
    }
    // Unknown, and any value no case returns for, get this generic phrase.
    return QCoreApplication::translate("ImportSource", "a file of no known kind");
}

ImportSource::ImportSource(const QString &path, Format forced)
    : m_path(path)
    , m_format(forced)
{ }

bool ImportSource::recognise()
{
    const QFileInfo info(m_path);
    // A directory always counts as a store. An unforced .gpg file counts as one only when some
    // folder above it is a pass store.
    const bool inStore = info.isDir()
        || (m_format == Format::Unknown && m_path.endsWith(u".gpg"_qs)
            && !PassStore::storeHolding(m_path).isEmpty());
    if (inStore || m_format == Format::PassStore) {
        const QString store = PassStore::storeHolding(m_path);
        // Only a directory can reach this point with another format forced, so the error describes
        // a folder.
        if (m_format != Format::Unknown && m_format != Format::PassStore) {
            m_error = u"it is a folder"_qs;
            return false;
        }
        m_format = Format::PassStore;
        // With pass forced, the path must exist.
        if (!info.exists()) {
            m_error = u"there is no such folder"_qs;
            return false;
        }
        // A file of the store, or a folder inside it, stands for the whole store.
        if (!store.isEmpty())
            m_path = store;
        else if (!info.isDir()) {
            m_error = u"it is not in a pass store (no folder above it has a .gpg-id)"_qs;
            return false;
        }
        return true;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    // The size is checked before reading, so an oversized file is never loaded; the >> 20 converts
    // bytes to MiB, rounded down.
    if (file.size() > MostBytes) {
        m_error = QStringLiteral("it is larger (%1 MiB) than any file Corvelle imports (%2 MiB)")
                      .arg(file.size() >> 20)
                      .arg(MostBytes >> 20);
        return false;
    }
    m_data = file.readAll();
    // A short read is an error only when the file reports one.
    if (m_data.size() != file.size() && file.error() != QFileDevice::NoError) {
        m_error = file.errorString();
        return false;
    }
    // A forced KeePass format must still carry the signature, which gives a clear error instead of
    // a failure inside the decryption code.
    if (m_format == Format::Kdbx && !KdbxFile::hasSignature(m_data)) {
        m_error = u"it is not a KeePass database"_qs;
        return false;
    }
    if (m_format != Format::Unknown)
        return true;
    // Only the start of the file, trimmed of whitespace, is used for the brace and angle-bracket
    // tests.
    const QByteArray start = m_data.left(4096).trimmed();
    if (KdbxFile::hasSignature(m_data))
        m_format = Format::Kdbx;
    else if (m_data.startsWith(QByteArray::fromHex("03d9a29a65fb4bb5"))) {
        m_error = u"it is a KeePass 1 database (.kdb), which Corvelle does not read; open it in "
                  "KeePassXC, save it as a .kdbx database and import that"_qs;
        return false;
    } else if (m_data.startsWith(QByteArray::fromHex("03d9a29a"))) {
        m_error = u"it is a KeePass database of a kind Corvelle does not read"_qs;
        return false;
    } else if (OnePux::looksLike(m_data))
        m_format = Format::OnePux;
    else if (KeePassXml::looksLike(m_data))
        m_format = Format::KeePassXml;
    else if (start.startsWith('{') || start.startsWith("\xef\xbb\xbf{"))
        m_format = Format::BitwardenJson;
    else if (m_data.startsWith("PK\x03\x04")) {
        m_error = u"it is a zip archive, but not a 1Password export (it has no export.data)"_qs;
        return false;
    } else if (start.startsWith('<')) {
        m_error = u"it is XML, but not a KeePass XML export"_qs;
        return false;
    } else
        m_format = Format::Csv;
    return true;
}

ImportSource::Result ImportSource::read(const QString &password, ImportBatch *batch)
{
    bool read = false;
    switch (m_format) {
    case Format::Csv:
        read = CsvFile::read(m_data, batch, &m_error);
        break;
    case Format::KeePassXml:
        read = KeePassXml::read(m_data, nullptr, batch, &m_error);
        break;
    case Format::BitwardenJson:
        read = BitwardenJson::read(m_data, batch, &m_error);
        break;
    case Format::OnePux:
        read = OnePux::read(m_data, batch, &m_error);
        break;
    case Format::PassStore:
        read = PassStore::read(m_path, batch, &m_error);
        break;
    case Format::Kdbx: {
        QByteArray keyHash;
        // The raw key file is hashed and wiped at once, so only the hash is passed to
        // KdbxFile::open.
        if (!m_keyFile.isEmpty()) {
            QFile keyFile(m_keyFile);
            if (!keyFile.open(QIODevice::ReadOnly)) {
                m_error = QStringLiteral("the key file \"%1\" could not be read: %2")
                              .arg(m_keyFile, keyFile.errorString());
                return Result::Failed;
            }
            QByteArray key = keyFile.readAll();
            keyHash = KdbxFile::keyFileHash(key);
            wipe(key);
        }
        KdbxFile::Opened opened;
        const KdbxFile::Result result
            = KdbxFile::open(m_data, password, keyHash, &opened, &m_error);
        wipe(keyHash);
        // A wrong key gets its own result, so the caller can ask for the password again instead of
        // giving up; the message names the key file only when one was given.
        if (result == KdbxFile::Result::WrongKey) {
            m_error = m_keyFile.isEmpty()
                ? u"the password is not the database's (or the database needs its key file "
                  "too)"_qs
                : u"the password or the key file is not the database's"_qs;
            return Result::WrongPassword;
        }
        // When the database did not open, read stays false and m_error keeps the reason that
        // KdbxFile::open gave.
        read = result == KdbxFile::Result::Opened
            && KeePassXml::read(opened.xml, opened.stream.get(), batch, &m_error);
        // The decrypted XML holds every password in plain text, so it is wiped once it has been
        // parsed.
        wipe(opened.xml);
        break;
    }
    case Format::Unknown:
        m_error = u"it is of no format Corvelle imports"_qs;
        break;
    }
    return read ? Result::Read : Result::Failed;
}
