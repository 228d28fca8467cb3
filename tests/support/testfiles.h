#pragma once

#include <QByteArray>
#include <QFile>
#include <QTest>

// Whole files for the file tests: what a file holds ("<missing>" when it cannot be read), and
// writing one, failing the test when that goes wrong.
namespace TestFiles {

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace TestFiles
