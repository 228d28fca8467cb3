#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The browser's side of Corvelle: the browser starts it for one message of the extension, and it
// hands that message to the Corvelle that has the vault open, over the user's channel, and the
// answer back. It starts Corvelle, as the desktop's menu would, when none is open, and waits for
// its gate. It keeps nothing: the answer goes out, its copies are wiped and the host ends.
class BrowserHost
{
    Q_DECLARE_TR_FUNCTIONS(BrowserHost)

public:
    // The extension's ids: Chromium's, fixed by the key in its manifest, and Firefox's.
    static constexpr QLatin1StringView ChromiumExtension { CORVELLE_CHROMIUM_EXTENSION };
    static constexpr QLatin1StringView FirefoxExtension { CORVELLE_FIREFOX_EXTENSION };

    struct Waits
    {
        // For a Corvelle just started to take requests (the gate comes first in it).
        int startMilliseconds = 180'000;
        // For the answer: the user may have a consent window to answer first.
        int answerMilliseconds = 300'000;
    };

    // The browser that started the host, named for the user, when its caller is our extension:
    // Chromium passes the caller's origin, Firefox the manifest's path and the extension's id.
    static std::optional<QString> browserOf(const QStringList &arguments);

    BrowserHost(QString channelName, QString browser, std::function<bool()> startCorvelle,
                Waits waits);
    BrowserHost(QString channelName, QString browser, std::function<bool()> startCorvelle)
        : BrowserHost(std::move(channelName), std::move(browser), std::move(startCorvelle), Waits())
    { }

    // The answer to one message of the extension: Corvelle's own, or an error answer.
    QByteArray answer(QByteArrayView message) const;

private:
    QString m_channel;
    QString m_browser;
    std::function<bool()> m_startCorvelle;
    Waits m_waits;
};
