// corvelle-browser-host: started by the browser for a message of Corvelle's extension.

#include "host/browserhost.h"
#include "host/nativemessages.h"

#include "vault/browserrequest.h"
#include "vault/processguard.h"
#include "vault/userchannel.h"
#include "vault/vaultfile.h"
#include "vault/vaultlocation.h"
#include "vault/wipe.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <unistd.h>

int main(int argc, char *argv[])
{
    guardProcessMemory();
    endCleanlyOnFailure("corvelle-browser-host");
    QCoreApplication application(argc, argv);
    const std::optional<QString> browser = BrowserHost::browserOf(application.arguments().mid(1));

    QByteArray message;
    bool tooLarge = false;
    if (!NativeMessages::read(STDIN_FILENO, BrowserRequest::LongestRequest, &message, &tooLarge)) {
        if (tooLarge)
            NativeMessages::write(
                STDOUT_FILENO,
                BrowserRequest::error(BrowserError::TooLarge,
                                      BrowserHost::tr("The request is too large.")));
        return 1;
    }
    QByteArray answer;
    if (!browser) {
        answer = BrowserRequest::error(
            BrowserError::WrongCaller,
            BrowserHost::tr("Only Corvelle's own extension may ask for logins."));
    } else {
        const QString vault = QDir(vaultFolder()).filePath(VaultFile::FileName);
        const QString corvelle
            = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("corvelle"));
        const BrowserHost host(UserChannel::nameForVault(vault), *browser,
                               [&corvelle] { return QProcess::startDetached(corvelle, {}); });
        answer = host.answer(message);
    }
    wipe(message);
    const bool written = NativeMessages::write(STDOUT_FILENO, answer);
    wipe(answer);
    return written ? 0 : 3;
}
