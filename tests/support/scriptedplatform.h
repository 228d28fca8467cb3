#pragma once

#include "platform/platform.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QQueue>

// A stand-in for the desktop: message boxes answer from a script, and every request is recorded
// so that a test can check what the program asked and did. A box that offers a choice must have
// its answer scripted, and every scripted answer must be used: either slip fails the test.
class ScriptedPlatform : public Platform
{
public:
    struct ShownBox
    {
        QString text;
        QString title;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::Icon icon;
        QString parentName;
        bool parentTopmost;
    };

    ScriptedPlatform();
    ~ScriptedPlatform() override;

    // The answers of the next boxes, in order; a box with a single button needs none.
    QQueue<QMessageBox::StandardButton> answers;
    QList<ShownBox> boxes;
    int endRequests = 0;
    QMap<QString, QString> settings;
    QList<QPair<QString, bool>> topmostCalls;
    QStringList openedLocations;
    QStringList openedUrls;
    bool openerFails = false;
    // The files the next file dialogs choose, in order (none: cancelled), and what they asked.
    QQueue<ChosenFile> chosenFiles;
    QList<FileChoice> fileChoices;
    int clipboardClears = 0;
    QString clipboard;
    bool clipboardSecret = false;
    // False: the desktop has no clipboard to take a copy.
    bool clipboardAvailable = true;
    // The injected clock, moved on by tests; the session's events, sent by tests.
    qint64 clock = 0;
    std::function<void(SessionEvent)> sessionEvent;
    std::optional<bool> capsLock;

    bool programEnded() const { return endRequests > 0; }
    QString lastBoxText() const { return boxes.isEmpty() ? QString() : boxes.last().text; }

    QMessageBox::StandardButton showMessageBox(QWidget *parent,
                                               const MessageBoxRequest &request) override;
    ChosenFile chooseFile(QWidget *parent, const FileChoice &choice) override;
    void endProgram() override;
    QString setting(const QString &application, const QString &section, const QString &key,
                    const QString &defaultValue) override;
    void saveSetting(const QString &application, const QString &section, const QString &key,
                     const QString &value) override;
    void setTopmost(QWidget *window, bool onTop) override;
    void clearClipboard() override;
    bool setClipboardText(const QString &text, bool secret) override;
    QString clipboardText() override { return clipboard; }
    qint64 now() override { return clock; }
    void watchSession(std::function<void(SessionEvent)> event) override
    {
        sessionEvent = std::move(event);
    }
    std::optional<bool> capsLockOn() override { return capsLock; }
    // Sends the event as the desktop would; nothing when the program does not watch.
    void send(SessionEvent event)
    {
        if (sessionEvent)
            sessionEvent(event);
    }
    QString openLocation(const QString &target) override;
    bool openUrl(const QString &address) override;

    static QString settingKey(const QString &application, const QString &section,
                              const QString &key);
};
