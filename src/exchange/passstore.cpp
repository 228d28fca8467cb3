/*
 * Imports a pass-style password store: a folder tree of GnuPG-encrypted files, one login per file.
 * read loads GPGME on first use through a table of function pointers. It then decrypts, in sorted
 * order and with one context, every .gpg file outside hidden folders, and hands each plaintext to
 * readEntry. readEntry takes the password from the first line and the user name and URL from key:
 * value lines, fills what is missing from the file's path, and reports the rest as dropped. A file
 * that cannot be decrypted becomes a login carrying the reason, and the import goes on.
 */
#include "exchange/passstore.h"

#include "vault/systemlibrary.h"
#include "vault/wipe.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <gpgme.h>

#include <cstddef>

namespace PassStore {

namespace {

// GPGME, opened when a pass store is first imported rather than at every start.
struct Gpgme
{
    // Each member has the exact type of the GPGME function it is resolved to, so calls through it
    // use the same signatures as direct calls.
    decltype(&gpgme_check_version_internal) checkVersion;
    decltype(&gpgme_new) newContext;
    decltype(&gpgme_set_protocol) setProtocol;
    decltype(&gpgme_release) release;
    decltype(&gpgme_strerror) reason;
    decltype(&gpgme_data_new) newData;
    decltype(&gpgme_data_new_from_file) dataFromFile;
    decltype(&gpgme_op_decrypt) decrypt;
    decltype(&gpgme_data_release_and_get_mem) takeData;
    decltype(&gpgme_data_release) releaseData;
    decltype(&gpgme_free) free;
};

// Null, with the reason, when the library or one of its functions cannot be had.
const Gpgme *gpgme(QString *problem)
{
    // Function-local statics: the library is loaded and its functions resolved once, on the first
    // call, and later calls reuse them.
    static SystemLibrary library(CORVELLE_GPGME_LIBRARY);
    static const Gpgme functions {
        SYSTEM_FUNCTION(library, gpgme_check_version_internal),
        SYSTEM_FUNCTION(library, gpgme_new),
        SYSTEM_FUNCTION(library, gpgme_set_protocol),
        SYSTEM_FUNCTION(library, gpgme_release),
        SYSTEM_FUNCTION(library, gpgme_strerror),
        SYSTEM_FUNCTION(library, gpgme_data_new),
        SYSTEM_FUNCTION(library, gpgme_data_new_from_file),
        SYSTEM_FUNCTION(library, gpgme_op_decrypt),
        SYSTEM_FUNCTION(library, gpgme_data_release_and_get_mem),
        SYSTEM_FUNCTION(library, gpgme_data_release),
        SYSTEM_FUNCTION(library, gpgme_free),
    };
    // Checked on every call; one missing function makes the whole table unusable instead of
    // failing later, when that function is called.
    const bool complete = functions.checkVersion && functions.newContext && functions.setProtocol
        && functions.release && functions.reason && functions.newData && functions.dataFromFile
        && functions.decrypt && functions.takeData && functions.releaseData && functions.free;
    if (!complete)
        *problem = library.problem();
    return complete ? &functions : nullptr;
}

// Decrypts one file through GnuPG; false with GnuPG's reason.
bool decrypt(const Gpgme &gpg, gpgme_ctx_t context, const QString &path, QByteArray *plain,
             QString *error)
{
    gpgme_data_t cipher = nullptr;
    gpgme_data_t clear = nullptr;
    const QByteArray name = QFile::encodeName(path);
    // A copy flag of 1 reads the file's contents now; each step runs only if the one before it
    // succeeded, so result holds the first failure.
    gpgme_error_t result = gpg.dataFromFile(&cipher, name.constData(), 1);
    if (!result)
        result = gpg.newData(&clear);
    if (!result)
        result = gpg.decrypt(context, cipher, clear);
    if (!result) {
        size_t size = 0;
        // Taking the data releases clear and hands over its buffer, so clear is set to null to
        // keep it from being released again below.
        char *bytes = gpg.takeData(clear, &size);
        clear = nullptr;
        *plain = QByteArray(bytes, qsizetype(size));
        if (bytes) {
            // The plaintext buffer is zeroed before GPGME frees it; only the QByteArray copy
            // remains, and the caller wipes that.
            sodium_memzero(bytes, size);
            gpg.free(bytes);
        }
    } else {
        *error = QString::fromLocal8Bit(gpg.reason(result));
    }
    gpg.releaseData(cipher);
    if (clear)
        gpg.releaseData(clear);
    // A GPGME error code is zero on success.
    return !result;
}

bool looksLikeHost(const QString &name)
{
    // For example, "github.com" looks like a host, while ".ssh" and "my bank.com" do not.
    return name.contains(u'.') && !name.startsWith(u'.') && !name.contains(u' ');
}

} // namespace

QString defaultFolder()
{
    const QString chosen = qEnvironmentVariable("PASSWORD_STORE_DIR");
    // PASSWORD_STORE_DIR replaces the default ~/.password-store when it is set and non-empty.
    return chosen.isEmpty() ? QDir::home().filePath(u".password-store"_qs) : chosen;
}

QString storeHolding(const QString &path)
{
    QFileInfo info(path);
    QDir folder = info.isDir() ? QDir(info.absoluteFilePath()) : info.absoluteDir();
    QString top;
    // Climbs to the filesystem root and overwrites top at each folder holding .gpg-id, so the
    // outermost such folder wins; the result is empty when no folder has one.
    for (;;) {
        if (folder.exists(u".gpg-id"_qs))
            top = folder.absolutePath();
        if (!folder.cdUp())
            break;
    }
    return top;
}

void readEntry(const QString &relativePath, const QByteArray &plain, ImportBatch *batch)
{
    // Lines are split on LF and a trailing CR is removed, so files with CRLF line ends read the
    // same.
    QStringList lines = QString::fromUtf8(plain).split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // The first line is the password; it is empty when the plaintext is empty.
    const QString password = lines.value(0);
    QString username;
    QString url;
    bool notes = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype colon = line.indexOf(u':');
        // A key needs at least one character before the colon, so a line that starts with a colon
        // has no key.
        const QString key = colon > 0 ? line.left(colon).trimmed().toLower() : QString();
        const QString value = colon > 0 ? line.mid(colon + 1).trimmed() : QString();
        // Tested before the keys, since an otpauth URI also holds a colon and would otherwise give
        // the key "otpauth".
        if (line.startsWith(u"otpauth://"))
            batch->drop(ImportBatch::Dropped::OneTimePassword);
        else if ((key == u"login" || key == u"user" || key == u"username") && username.isEmpty())
            username = value;
        else if ((key == u"url" || key == u"website") && url.isEmpty())
            url = value;
        else if (key == u"url" || key == u"website")
            batch->drop(ImportBatch::Dropped::ExtraUrl);
        else if (!key.isEmpty() && !key.contains(u' ') && !value.isEmpty())
            batch->drop(ImportBatch::Dropped::CustomField);
        else
            notes = true;
    }
    if (notes)
        batch->drop(ImportBatch::Dropped::Notes);

    // The path says what the lines do not: the file's name is the user name when it lies in a
    // folder, and the nearest name that looks like a host is the location.
    QString withoutSuffix = relativePath;
    // Removes the .gpg suffix that every listed file has.
    withoutSuffix.chop(4);
    QStringList parts = withoutSuffix.split(u'/');
    const QString fileName = parts.last();
    const bool inFolder = parts.size() > 1;
    if (username.isEmpty() && inFolder)
        username = fileName;
    QStringList folders = inFolder ? parts.mid(0, parts.size() - 1) : QStringList();
    // The folder named like a host is the site, never a group, also when a line gives the URL.
    qsizetype host = -1;
    // Searches from the innermost folder outward, so the nearest host-like folder is taken and
    // removed from the group path.
    for (qsizetype i = folders.size() - 1; i >= 0 && host < 0; --i) {
        if (looksLikeHost(folders[i]))
            host = i;
    }
    const QString hostFolder = host >= 0 ? folders.takeAt(host) : QString();
    // github.com/alice.gpg with no login line gives user alice, location github.com and no group;
    // email/personal/me.gpg gives user me, location personal and group email.
    if (url.isEmpty()) {
        if (!hostFolder.isEmpty()) {
            url = hostFolder;
        } else if (!inFolder || username != fileName) {
            url = fileName;
        } else {
            url = folders.isEmpty() ? fileName : folders.takeLast();
        }
    }
    // The file name counts as a title only when it did not serve as the user name; it is reported
    // as dropped when it differs from both the location and the user name the batch stored.
    const QString title = inFolder && username == fileName ? QString() : fileName;
    ImportedLogin &login = batch->add(relativePath, username, password, url, QString());
    if (!title.isEmpty() && title != login.entry.location && title != login.entry.username)
        batch->drop(ImportBatch::Dropped::Title);
    batch->dropGroup(folders.join(u'/'));
}

bool read(const QString &folder, ImportBatch *batch, QString *error)
{
    const QDir store(folder);
    if (!store.exists()) {
        *error = u"there is no such folder"_qs;
        return false;
    }
    QString missing;
    const Gpgme *gpg = gpgme(&missing);
    if (!gpg) {
        *error = QStringLiteral("GnuPG could not be started: %1").arg(missing);
        return false;
    }
    // As gpgme_check_version(nullptr) asks, which GPGME needs before its first context.
    gpg->checkVersion(nullptr, offsetof(struct _gpgme_signature, validity));
    gpgme_ctx_t context = nullptr;
    if (const gpgme_error_t result = gpg->newContext(&context)) {
        *error = QStringLiteral("GnuPG could not be started: %1")
                     .arg(QString::fromLocal8Bit(gpg->reason(result)));
        return false;
    }
    // All decryption through this context uses the OpenPGP protocol.
    gpg->setProtocol(context, GPGME_PROTOCOL_OpenPGP);
    QStringList files;
    QDirIterator found(folder, { u"*.gpg"_qs }, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString relative = store.relativeFilePath(found.next());
        // Hidden folders (.git, .extensions) hold no logins.
        if (!relative.startsWith(u'.') && !relative.contains(u"/."))
            files << relative;
    }
    // Sorting makes the import order independent of the order in which the file system lists the
    // files.
    files.sort();
    for (const QString &relative : std::as_const(files)) {
        QByteArray plain;
        QString reason;
        // A failure is recorded as a login with only its origin and its problem, and the next file
        // is tried; read still returns true.
        if (!decrypt(*gpg, context, store.filePath(relative), &plain, &reason)) {
            ImportedLogin login;
            login.origin = relative;
            login.problem = QStringLiteral("it could not be decrypted: %1").arg(reason);
            batch->logins.append(login);
            continue;
        }
        readEntry(relative, plain, batch);
        // The plaintext is wiped once readEntry has taken what it needs.
        wipe(plain);
    }
    // The context is released only here; every earlier return happens before the context is
    // created.
    gpg->release(context);
    return true;
}

} // namespace PassStore
