#include "platform/pictures.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QTest>

// Icons draw the sizes they list ahead, on a thread of their own. Whatever thread drew it, a
// picture must be the same, pixel for pixel.
class tst_Pictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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

} // namespace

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
