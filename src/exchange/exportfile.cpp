#include "exchange/exportfile.h"

#include "exchange/csvfile.h"
#include "exchange/keepassxml.h"

namespace ExportFile {

QStringList formatNames()
{
    return { u"csv"_qs, u"keepass-xml"_qs, u"keepassxc-csv"_qs, u"bitwarden-csv"_qs };
}

QString suffix(const QString &format)
{
    return format == u"keepass-xml" ? u"xml"_qs : u"csv"_qs;
}

bool write(const QString &format, const QList<Entry> &entries, QByteArray *bytes, QString *error)
{
    if (format == u"keepass-xml")
        return KeePassXml::write(entries, bytes, error);
    if (format == u"keepassxc-csv")
        *bytes = CsvFile::writeKeePassXc(entries);
    else if (format == u"bitwarden-csv")
        *bytes = CsvFile::writeBitwarden(entries);
    else
        *bytes = CsvFile::write(entries);
    return true;
}

} // namespace ExportFile
