#include "widgets/programstyle.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QTest>

// The program's style differs from the desktop's only in drawing the menu bar's overflow arrow
// itself, so that making a menu bar reads no image file.
class tst_ProgramStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menuBarArrowIsDrawnWithoutImagePlugins();
};

namespace {

bool imagePluginLoaded()
{
    QFile maps(u"/proc/self/maps"_qs);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

int visiblePixels(const QIcon &icon)
{
    const QImage image = icon.pixmap(16, 16).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) != 0;
    }
    return count;
}

} // namespace

void tst_ProgramStyle::menuBarArrowIsDrawnWithoutImagePlugins()
{
    QApplication::setStyle(new ProgramStyle);
    QMenuBar bar;
    bar.addMenu(u"File"_qs);
    QVERIFY(!imagePluginLoaded());

    // Each overflow arrow is drawn, and the horizontal one points the way the text runs.
    QStyle *style = QApplication::style();
    const QIcon down = style->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton);
    const QIcon right
        = style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &bar);
    bar.setLayoutDirection(Qt::RightToLeft);
    const QIcon left
        = style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &bar);
    for (const QIcon &arrow : { down, right, left })
        QVERIFY(visiblePixels(arrow) > 4);
    QCOMPARE(left.pixmap(16, 16).toImage(), right.pixmap(16, 16).toImage().mirrored(true, false));
    QVERIFY(down.pixmap(16, 16).toImage() != right.pixmap(16, 16).toImage());
    QVERIFY(!imagePluginLoaded());
}

QTEST_MAIN(tst_ProgramStyle)
#include "tst_programstyle.moc"
