/*
 * Implements the recording desktop for tests. It passes itself to setPlatform while it lives and
 * clears it on destruction. Each request is logged into public lists and counters, and answers
 * come from queues that a test fills beforehand. A message box takes the next queued answer, or
 * else its only offered button, and any other box fails the test. Settings are kept in a map whose
 * key joins application, section and key with slashes.
 */
#include "support/scriptedplatform.h"

#include <QTest>
#include <QWidget>

ScriptedPlatform::ScriptedPlatform()
{
    setPlatform(this);
}

ScriptedPlatform::~ScriptedPlatform()
{
    setPlatform(nullptr);
    // The check runs after the platform has been cleared. A leftover answer means the test
    // expected a box that never came.
    if (!answers.isEmpty())
        QTest::qFail(
            qPrintable(
                QStringLiteral("%1 scripted message box answer(s) never used").arg(answers.size())),
            __FILE__, __LINE__);
}

QMessageBox::StandardButton ScriptedPlatform::showMessageBox(QWidget *parent,
                                                             const MessageBoxRequest &request)
{
    // The top-level window of the parent is recorded, not the widget itself, so parentName and
    // parentTopmost describe the dialog or main window that owns the box.
    QWidget *window = parent ? parent->window() : nullptr;
    boxes.append({ request.text, request.title, request.buttons, request.defaultButton,
                   request.icon, window ? window->objectName() : QString(),
                   window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) });
    // A queued answer is used even for a single-button box, so the queue stays in step with the
    // boxes shown.
    if (!answers.isEmpty())
        return answers.dequeue();
    int buttonCount = 0;
    QMessageBox::StandardButton only = QMessageBox::NoButton;
    // Every bit of the flags is tried. Ok alone gives a count of 1 with only set to Ok, while
    // Yes|No gives a count of 2 and fails.
    for (int bit = 0; bit < 32; ++bit) {
        if (request.buttons.testFlag(QMessageBox::StandardButton(1u << bit))) {
            ++buttonCount;
            only = QMessageBox::StandardButton(1u << bit);
        }
    }
    if (buttonCount != 1) {
        QTest::qFail(qPrintable(QStringLiteral("unscripted answer to the message box \"")
                                + request.text + u'"'),
                     __FILE__, __LINE__);
        // A button is still returned so the caller goes on after the failure: the default button,
        // or else the highest set bit found, or NoButton when none was offered.
        return request.defaultButton != QMessageBox::NoButton ? request.defaultButton : only;
    }
    return only;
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
    // insert replaces an earlier value under the same key.
    settings.insert(settingKey(application, section, key), value);
}

void ScriptedPlatform::setTopmost(QWidget *window, bool onTop)
{
    topmostCalls.append({ window ? window->objectName() : QString(), onTop });
    applyTopmostFlag(window, onTop);
}

void ScriptedPlatform::clearClipboard()
{
    ++clipboardClears;
    clipboard.clear();
    // The secret flag is cleared along with the text.
    clipboardSecret = false;
}

bool ScriptedPlatform::setClipboardText(const QString &text, bool secret)
{
    // When no clipboard is available, the previous text and secret flag are left as they were.
    if (!clipboardAvailable)
        return false;
    clipboard = text;
    clipboardSecret = secret;
    return true;
}

QString ScriptedPlatform::openLocation(const QString &target)
{
    openedLocations.append(target);
    // An empty string means success; the message is what a test sees when openerFails is set.
    return openerFails ? QStringLiteral("Could not open the location: the desktop's opener "
                                        "(xdg-open) could not be started.")
                       : QString();
}

bool ScriptedPlatform::openUrl(const QString &address)
{
    openedUrls.append(address);
    return !openerFails;
}

QString ScriptedPlatform::settingKey(const QString &application, const QString &section,
                                     const QString &key)
{
    // For example, ("App", "Options", "Size") gives "App/Options/Size".
    return application + u'/' + section + u'/' + key;
}

ChosenFile ScriptedPlatform::chooseFile(QWidget *, const FileChoice &choice)
{
    fileChoices.append(choice);
    // An empty queue gives a default ChosenFile, which is the cancelled case.
    return chosenFiles.isEmpty() ? ChosenFile() : chosenFiles.dequeue();
}
