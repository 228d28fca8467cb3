#include "scriptedplatform.h"

#include <QWidget>

ScriptedPlatform::ScriptedPlatform()
{
    setPlatform(this);
}

ScriptedPlatform::~ScriptedPlatform()
{
    setPlatform(nullptr);
}

QMessageBox::StandardButton ScriptedPlatform::showMessageBox(QWidget *parent,
                                                             const MessageBoxRequest &request)
{
    QWidget *window = parent ? parent->window() : nullptr;
    boxes.append({ request.text, request.title, request.buttons, request.defaultButton,
                   request.icon, window ? window->objectName() : QString(),
                   window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) });
    if (!answers.isEmpty())
        return answers.dequeue();
    if (request.defaultButton != QMessageBox::NoButton)
        return request.defaultButton;
    for (int bit = 0; bit < 32; ++bit) {
        if (request.buttons.testFlag(QMessageBox::StandardButton(1u << bit)))
            return QMessageBox::StandardButton(1u << bit);
    }
    return QMessageBox::NoButton;
}

void ScriptedPlatform::endProgram()
{
    ++endRequests;
}

QString ScriptedPlatform::setting(const QString &application, const QString &section,
                                  const QString &key, const QString &defaultValue)
{
    return settings.value(settingKey(application, section, key), defaultValue);
}

void ScriptedPlatform::saveSetting(const QString &application, const QString &section,
                                   const QString &key, const QString &value)
{
    settings.insert(settingKey(application, section, key), value);
}

void ScriptedPlatform::setTopmost(QWidget *window, bool onTop)
{
    topmostCalls.append({ window ? window->objectName() : QString(), onTop });
    applyTopmostFlag(window, onTop);
}

QIcon ScriptedPlatform::iconGroup(const QString &name)
{
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(name.toLower()));
}

void ScriptedPlatform::clearClipboard()
{
    ++clipboardClears;
    clipboardText.clear();
    clipboardSecret = false;
}

void ScriptedPlatform::setClipboardText(const QString &text, bool secret)
{
    clipboardText = text;
    clipboardSecret = secret;
}

bool ScriptedPlatform::openLocation(const QString &target)
{
    openedLocations.append(target);
    return !openerFails;
}

bool ScriptedPlatform::openUrl(const QString &address)
{
    openedUrls.append(address);
    return !openerFails;
}

bool ScriptedPlatform::isNt6OrLater()
{
    return nt6OrLater;
}

QString ScriptedPlatform::settingKey(const QString &application, const QString &section,
                                     const QString &key)
{
    return application + u'/' + section + u'/' + key;
}
