#pragma once

#include "platform/platform.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

class SessionWatch;

// The box the program shows for a request, before it is shown.
std::unique_ptr<QMessageBox> createMessageBox(QWidget *parent, const MessageBoxRequest &request);

// The argument the opener is handed for a location, or an empty string with the reason in refusal.
// A location that begins with "-" would be taken for an option: an existing file or folder is
// handed over by its absolute path, anything else is refused.
QString openerArgument(const QString &target, QString *refusal);

// The desktop's own services, through Qt.
class QtPlatform : public Platform
{
    Q_DECLARE_TR_FUNCTIONS(QtPlatform)

public:
    QMessageBox::StandardButton showMessageBox(QWidget *parent,
                                               const MessageBoxRequest &request) override;
    void endProgram() override;
    QString setting(const QString &application, const QString &section, const QString &key,
                    const QString &defaultValue) override;
    void saveSetting(const QString &application, const QString &section, const QString &key,
                     const QString &value) override;
    void setTopmost(QWidget *window, bool onTop) override;
    void clearClipboard() override;
    bool setClipboardText(const QString &text, bool secret) override;
    QString clipboardText() override;
    qint64 now() override;
    void watchSession(std::function<void(SessionEvent)> event) override;
    std::optional<bool> capsLockOn() override;
    QString openLocation(const QString &target) override;
    bool openUrl(const QString &address) override;
    ChosenFile chooseFile(QWidget *parent, const FileChoice &choice) override;

    QtPlatform();
    ~QtPlatform() override;

private:
    QElapsedTimer m_clock;
    std::unique_ptr<SessionWatch> m_sessionWatch;
};
