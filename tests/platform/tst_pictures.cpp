#include "platform/fontwarmup.h"
#include "platform/pictures.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QTest>

#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>

// Icons draw the sizes they list ahead, on a thread of their own. Whatever thread drew it, a
// picture must be the same, pixel for pixel.
class tst_Pictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawnHereWhenNoThreadCanBeMade();
    void drawnAheadIsDrawnDirectly();
};

namespace {

bool hasVisiblePixel(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

// The address space in use now, in bytes.
rlim_t addressSpaceInUse()
{
    QFile status(u"/proc/self/status"_qs);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').value(0).toULongLong()) * 1024;
    }
    return 0;
}

} // namespace

void tst_Pictures::drawnHereWhenNoThreadCanBeMade()
{
    // Memory for a few pictures but not for a thread's stack: the drawing and the reading of the
    // font configuration happen on this thread instead of waiting for one that never starts.
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer maps memory of its own, which a limit on the address space breaks");
#endif
    const rlim_t inUse = addressSpaceInUse();
    QVERIFY(inUse > 0);
    rlimit before;
    QCOMPARE(::getrlimit(RLIMIT_AS, &before), 0);
    const rlimit tight = { inUse + (6 << 20), before.rlim_max };
    QCOMPARE(::setrlimit(RLIMIT_AS, &tight), 0);
    // A hang would be this test's failure: it ends the test instead of the suite's timeout.
    ::alarm(30);
    bool threadRefused = false;
    try {
        std::thread([] {}).join();
    } catch (const std::system_error &) {
        threadRefused = true;
    }
    FontWarmUp().wait();
    const QIcon icon = Pictures::icon(u":/pictures/add.svg"_qs, { 16, 32 });
    const QImage drawn = icon.pixmap(QSize(32, 32)).toImage();
    ::alarm(0);
    QCOMPARE(::setrlimit(RLIMIT_AS, &before), 0);
    QCOMPARE(drawn, Pictures::pixmap(u":/pictures/add.svg"_qs, QSize(32, 32)).toImage());
    // With small thread stacks (ulimit -s) the limit may leave room for a thread after all.
    if (!threadRefused)
        QSKIP("a thread could still be made under the limit: nothing was proved here");
}

void tst_Pictures::drawnAheadIsDrawnDirectly()
{
    QStringList resources;
    for (const QString &folder : { u":/pictures"_qs, u":/icons"_qs }) {
        QDirIterator pictures(folder, { u"*.svg"_qs });
        while (pictures.hasNext())
            resources.append(pictures.next());
    }
    QVERIFY(resources.size() >= 10);
    for (const QString &resource : std::as_const(resources)) {
        const QIcon icon = Pictures::icon(resource, { 16, 32, 48 });
        // A copy shares the drawings; 20 is not listed and is drawn when asked for.
        const QIcon copy = icon;
        for (const int side : { 32, 16, 48, 20 }) {
            const QSize size(side, side);
            const QString what = resource + u" at "_qs + QString::number(side);
            const QImage ahead = (side == 48 ? copy : icon).pixmap(size).toImage();
            const QImage direct = Pictures::pixmap(resource, size).toImage();
            QCOMPARE(ahead.size(), size);
            QVERIFY2(ahead == direct, qPrintable(what));
            QVERIFY2(hasVisiblePixel(ahead), qPrintable(what));
            QVERIFY2(icon.pixmap(size, QIcon::Disabled).toImage() != ahead, qPrintable(what));
        }
    }
}

QTEST_MAIN(tst_Pictures)
#include "tst_pictures.moc"
