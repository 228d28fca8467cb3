// corvelle-clipboard: the clipboard of corvelle-cli, loaded only for `clip`.

#include "cli/clipboard.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace {

class DesktopClipboard : public Clipboard
{
public:
    DesktopClipboard(int &argc, char **argv)
        : m_application(argc, argv)
    { }

    bool available() const override
    {
        const QString platform = QGuiApplication::platformName();
        return platform != u"offscreen" && platform != u"minimal";
    }

    void put(const QString &value, bool secret) override
    {
        auto *data = new QMimeData;
        data->setText(value);
        // The same hint as the window program's.
        if (secret)
            data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
        QGuiApplication::clipboard()->setMimeData(data);
    }

    void clearAfter(const QString &value, int seconds) override
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        QEventLoop wait;
        // Someone else's copy ends the wait: there is nothing of ours left to clear.
        QObject::connect(clipboard, &QClipboard::dataChanged, &wait, [&] {
            if (clipboard->text() != value)
                wait.quit();
        });
        QTimer::singleShot(seconds * 1000, &wait, &QEventLoop::quit);
        wait.exec();
        if (clipboard->text() == value)
            clipboard->clear();
    }

    bool owns() const override { return QGuiApplication::clipboard()->ownsClipboard(); }

    void holdUntilTaken() override
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        QEventLoop wait;
        QObject::connect(clipboard, &QClipboard::dataChanged, &wait, [&] {
            if (!clipboard->ownsClipboard())
                wait.quit();
        });
        if (clipboard->ownsClipboard())
            wait.exec();
    }

private:
    QGuiApplication m_application;
};

} // namespace

extern "C" Q_DECL_EXPORT Clipboard *corvelleClipboard(int *argc, char **argv)
{
    return new DesktopClipboard(*argc, argv);
}
