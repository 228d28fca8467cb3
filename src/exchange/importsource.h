#pragma once

#include "exchange/importbatch.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// A file (or a pass store's folder) of another keeper, recognised from what it holds, and read
// into logins to import with an account of the rest.
class ImportSource
{
public:
    enum class Format { Unknown, Csv, Kdbx, KeePassXml, BitwardenJson, OnePux, PassStore };

    // Larger than any export or database a person keeps.
    static constexpr qsizetype MostBytes = qsizetype(256) << 20;

    // The names --format takes ("csv", "kdbx", "keepass-xml", "bitwarden-json", "1pux",
    // "pass"), in that order, and the format a name stands for.
    static QStringList formatNames();
    static Format formatNamed(const QString &name);
    // How the format is called to people: "a KeePass database".
    static QString describe(Format format);

    explicit ImportSource(const QString &path, Format forced = Format::Unknown);

    // Reads the file and tells what it is (or takes the format forced); false, with the reason,
    // when it cannot be read or is of no format Corvelle imports.
    bool recognise();
    Format format() const { return m_format; }
    QString path() const { return m_path; }
    // A KeePass database needs its master password (and its key file, when it has one).
    bool needsPassword() const { return m_format == Format::Kdbx; }
    void setKeyFile(const QString &path) { m_keyFile = path; }

    enum class Result { Read, WrongPassword, Failed };
    // Reads the logins; password opens a KeePass database.
    Result read(const QString &password, ImportBatch *batch);
    QString errorString() const { return m_error; }

private:
    QString m_path;
    Format m_format;
    QString m_keyFile;
    QByteArray m_data;
    QString m_error;
};
