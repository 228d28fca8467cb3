#include "platform/qtplatform.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

std::unique_ptr<QMessageBox> createMessageBox(QWidget *parent, const MessageBoxRequest &request)
{
    auto box = std::make_unique<QMessageBox>(request.icon, request.title, request.text,
                                             request.buttons, parent);
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    // Boxes of windows in the top-most band must not open underneath them.
    if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box;
}

QMessageBox::StandardButton QtPlatform::showMessageBox(QWidget *parent,
                                                       const MessageBoxRequest &request)
{
    const std::unique_ptr<QMessageBox> box = createMessageBox(parent, request);
    box->exec();
    return box->clickedButton() ? box->standardButton(box->clickedButton()) : QMessageBox::NoButton;
}

void QtPlatform::endProgram()
{
    std::fflush(nullptr);
    std::_Exit(0);
}

QString QtPlatform::setting(const QString &application, const QString &section, const QString &key,
                            const QString &defaultValue)
{
    QSettings store(application, application);
    return store.value(section + u'/' + key, defaultValue).toString();
}

void QtPlatform::saveSetting(const QString &application, const QString &section, const QString &key,
                             const QString &value)
{
    QSettings store(application, application);
    store.setValue(section + u'/' + key, value);
    store.sync();
}

void QtPlatform::setTopmost(QWidget *window, bool onTop)
{
    applyTopmostFlag(window, onTop);
}

void QtPlatform::clearClipboard()
{
    QGuiApplication::clipboard()->clear();
}

void QtPlatform::setClipboardText(const QString &text, bool secret)
{
    auto *data = new QMimeData;
    data->setText(text);
    if (secret)
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data);
}

bool QtPlatform::openLocation(const QString &target)
{
    // The location is one argument of the opener and never passes through a shell. With no
    // location the opener shows the home folder.
    const QString argument = target.isEmpty() ? QDir::homePath() : target;
    return QProcess::startDetached(QStringLiteral("xdg-open"), { argument });
}

bool QtPlatform::openUrl(const QString &address)
{
    return QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}
