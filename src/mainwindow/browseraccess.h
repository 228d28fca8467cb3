#pragma once

#include "vault/browserrequest.h"

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>

class BrowserConsent;
class EntryCommands;
class Vault;
class QWidget;
class frmBrowserAccess;
class frmSaveLogin;
struct WebAddress;

// The browser's requests, as the extension's host hands them over the user's channel: the logins
// that fit a page, given only with the user's consent, and a login typed into a page, saved only
// when the user says so. Requests wait while the gate is up (at start and after a lock) and are
// answered one at a time, each with one window at most. Nothing of an entry leaves before the
// user allowed it, now or before ("Always Allow").
class BrowserAccess : public QObject
{
    Q_OBJECT

public:
    using Reply = std::function<void(const QByteArray &)>;
    // The most logins one answer holds.
    static constexpr int MostLogins = 50;

    // The windows that ask are placed over the window given.
    BrowserAccess(Vault &vault, EntryCommands &commands, QWidget &window,
                  QObject *parent = nullptr);
    ~BrowserAccess() override;

    // A request of the host (the channel's line after its word: the browser's name and the
    // request), by an id of the caller's; the reply is called once, now or once the user answered.
    void take(quint64 request, const QByteArray &line, Reply reply);
    // The host that asked has gone: its request is dropped, and its window closed.
    void forget(quint64 request);
    // Whether the window shows the entries to an admitted user: false at start and while locked.
    // A lock closes the window that asks and answers its request as cancelled.
    void setReady(bool ready);

    BrowserConsent &consent() const { return *m_consent; }
    // The window that asks now, if one does: for access, or to save a login.
    frmBrowserAccess *accessWindow() const;
    frmSaveLogin *saveWindow() const;
    QWidget *askingWindow() const;
    int waiting() const { return int(m_pending.size()); }

Q_SIGNALS:
    // Bring the front window forward: the gate, or the window that asks.
    void raise();

private:
    struct Pending;

    void next();
    void finish(const QByteArray &reply);
    void showAsking(QWidget *asking);
    // Closes the window that asks, if one does, without its answer.
    void closeAsking();
    void answerLogins(Pending &pending, const WebAddress &page);
    void answerSave(Pending &pending, const WebAddress &page);
    QByteArray loginsReply(const QList<qsizetype> &rows) const;

    Vault &m_vault;
    EntryCommands &m_commands;
    QWidget &m_window;
    std::unique_ptr<BrowserConsent> m_consent;
    std::deque<std::unique_ptr<Pending>> m_pending;
    // The request being answered, whose window is open.
    std::unique_ptr<Pending> m_current;
    QPointer<frmBrowserAccess> m_access;
    QPointer<frmSaveLogin> m_save;
    bool m_ready = false;
};
