/*
 * Queues the browser's requests and answers them one after another. take() parses a line into a
 * Pending and queues it. next() starts the front request only while the vault is ready and no
 * other request is current. answerLogins() or answerSave() then either replies at once or opens
 * one asking window, whose answered signal ends the request through finish(). finish() hands the
 * reply to the stored callback and queues next() on the event loop, so the following request
 * starts only after the window is gone. setReady() and forget() can close the window early;
 * consent goes through BrowserConsent and saving through EntryCommands.
 */
#include "mainwindow/browseraccess.h"

#include "mainwindow/browserconsent.h"
#include "mainwindow/entrycommands.h"
#include "mainwindow/frmbrowseraccess.h"
#include "mainwindow/frmsavelogin.h"
#include "platform/platform.h"
#include "vault/entrystore.h"
#include "vault/vault.h"
#include "vault/websitematch.h"
#include "vault/wipe.h"
#include "widgets/controls.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The most requests that wait for the gate or for another request's window.
static constexpr size_t MostWaiting = 16;

// One waiting or current request: the caller's id, the parsed request, the callback that takes its
// reply and, once a window opens, copies of the entries it offers.
struct BrowserAccess::Pending
{
    quint64 id;
    BrowserRequest request;
    Reply reply;
    // The entries a window offers, as they were when it opened.
    QList<Entry> candidates;

    // Runs whenever a Pending is erased, reset or moved out and dropped, so forget(), finish() and
    // the owner's destruction all wipe the request and the candidates' passwords without further
    // steps.
    ~Pending()
    {
        request.wipe();
        for (Entry &entry : candidates)
            ::wipe(entry.password);
    }
};

namespace {

// One reply line of compact JSON, e.g. {"logins":[]} for a page with no matching entries.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// The consent store gets a clock that reads platform().now(), which its denial times are measured
// against.
BrowserAccess::BrowserAccess(Vault &vault, EntryCommands &commands, QWidget &window,
                             QObject *parent)
    : QObject(parent)
    , m_vault(vault)
    , m_commands(commands)
    , m_window(window)
    , m_consent(std::make_unique<BrowserConsent>([] { return platform().now(); }))
{ }

// Cuts each open window's connections before the members are destroyed, so an answer sent during
// teardown reaches none of the lambdas that use m_current or m_consent.
BrowserAccess::~BrowserAccess()
{
    if (m_access)
        m_access->disconnect(this);
    if (m_save)
        m_save->disconnect(this);
}

frmBrowserAccess *BrowserAccess::accessWindow() const
{
    return m_access;
}

frmSaveLogin *BrowserAccess::saveWindow() const
{
    return m_save;
}

// Prefers the access window, then the save window; the QPointer members become null once their
// window is destroyed, so null means nobody is asking.
QWidget *BrowserAccess::askingWindow() const
{
    if (m_access)
        return m_access;
    return m_save;
}

void BrowserAccess::take(quint64 request, const QByteArray &line, Reply reply)
{
    QByteArray refusal;
    std::optional<BrowserRequest> asked = BrowserRequest::fromChannel(line, &refusal);
    // A line that does not parse is answered at once with the refusal and is never queued.
    if (!asked)
        return reply(refusal);
    // Only waiting requests count, not the one being answered: with 16 queued, the 17th is refused
    // as TooLarge and its parsed copy wiped.
    if (m_pending.size() >= MostWaiting) {
        asked->wipe();
        return reply(BrowserRequest::error(BrowserError::TooLarge,
                                           tr("Too many requests wait for Corvelle already.")));
    }
    m_pending.push_back(
        std::make_unique<Pending>(Pending { request, *asked, std::move(reply), {} }));
    // The Pending was built from a copy of the request, so the parsed original is wiped here and
    // the secrets live only in the queue.
    asked->wipe();
    // At start and while locked, the gate comes forward first.
    if (!m_ready)
        Q_EMIT raise();
    // Returns at once while another request is current or the gate is up; the request then waits
    // for finish() or setReady().
    next();
}

// Drops a waiting request by id. If it is the current one, its window closes and its reply
// callback is never called. The next request then starts.
void BrowserAccess::forget(quint64 request)
{
    std::erase_if(m_pending, [request](const auto &pending) { return pending->id == request; });
    if (!m_current || m_current->id != request)
        return;
    m_current.reset();
    closeAsking();
    next();
}

void BrowserAccess::closeAsking()
{
    // One window asks at a time.
    if (QWidget *window = askingWindow()) {
        // Disconnecting before close() keeps any answer the window sends while closing from
        // reaching the lambdas, so the caller alone decides how the request ends.
        window->disconnect(this);
        window->close();
    }
}

void BrowserAccess::setReady(bool ready)
{
    // Ready needs three things: the caller's flag, an admitted user and an unlocked vault. For
    // example, setReady(true) while the vault is locked still leaves m_ready false.
    m_ready = ready && m_vault.isAdmitted() && !m_vault.isLocked();
    // Losing readiness while a window asks ends that request as Cancelled; gaining it lets next()
    // start the front of the queue.
    if (!m_ready && m_current) {
        closeAsking();
        finish(BrowserRequest::error(BrowserError::Cancelled,
                                     tr("Corvelle was locked before you answered.")));
    }
    next();
}

void BrowserAccess::next()
{
    // One request at a time: nothing starts while one is current, while not ready, or when the
    // queue is empty.
    if (!m_ready || m_current || m_pending.empty())
        return;
    m_current = std::move(m_pending.front());
    m_pending.pop_front();
    // The request was checked when it came: its page is a web page.
    const WebAddress page = *WebAddress::fromPage(m_current->request.url);
    if (m_current->request.kind == BrowserRequest::Kind::Logins)
        answerLogins(*m_current, page);
    else
        answerSave(*m_current, page);
}

void BrowserAccess::finish(const QByteArray &reply)
{
    // Moving m_current out first clears it before the callback runs, so a callback that re-enters
    // take() or forget() sees no current request. The Pending and its secrets are destroyed on
    // return.
    const std::unique_ptr<Pending> done = std::move(m_current);
    if (done)
        done->reply(reply);
    // The next request waits for this window to be gone.
    QMetaObject::invokeMethod(this, &BrowserAccess::next, Qt::QueuedConnection);
}

void BrowserAccess::showAsking(QWidget *asking)
{
    // Corvelle comes forward with the question, over its window.
    Controls::centreOver(asking, &m_window);
    asking->show();
    Controls::bringForward(asking);
}

// Reads each row's username and password from the store as it is at reply time, e.g. rows {3, 7}
// give {"logins":[{...},{...}]}.
QByteArray BrowserAccess::loginsReply(const QList<qsizetype> &rows) const
{
    QJsonArray logins;
    const EntryStore &store = m_vault.store();
    for (const qsizetype row : rows) {
        logins.append(
            QJsonObject { { QStringLiteral("username"), store.text(row, EntryStore::Username) },
                          { QStringLiteral("password"), store.text(row, EntryStore::Password) } });
    }
    QByteArray reply = compact(QJsonObject { { QStringLiteral("logins"), logins } });
    // A reply longer than LongestAnswer is wiped and replaced by a TooLarge error, so an oversized
    // list is not sent in part.
    if (reply.size() > BrowserRequest::LongestAnswer) {
        ::wipe(reply);
        return BrowserRequest::error(BrowserError::TooLarge,
                                     tr("The logins for this page are too large for the browser."));
    }
    return reply;
}

void BrowserAccess::answerLogins(Pending &pending, const WebAddress &page)
{
    const EntryStore &store = m_vault.store();
    std::vector<qsizetype> rows = rowsFittingPage(store, page, PublicSuffixList::system());
    // Only the first MostLogins matches are kept, e.g. 60 fitting rows leave 50.
    if (rows.size() > size_t(MostLogins))
        rows.resize(MostLogins);
    const QString host = page.shownHost();
    // Checked before the denial, so a page with no matching entries gets an empty list even within
    // ten minutes of a Deny.
    if (rows.empty())
        return finish(compact(QJsonObject { { QStringLiteral("logins"), QJsonArray() } }));
    if (m_consent->isDenied(page.host))
        return finish(BrowserRequest::error(
            BrowserError::Denied,
            tr("You denied the browser access to %1 less than 10 minutes ago.").arg(host)));
    QList<qsizetype> allowed;
    for (const qsizetype row : rows) {
        if (m_consent->isAllowed(store.entry(row), page.host))
            allowed.append(row);
    }
    // If any matching row was allowed for this host before, only those rows are sent, at once and
    // without asking about the rest.
    if (!allowed.isEmpty())
        return finish(loginsReply(allowed));

    QStringList usernames;
    for (const qsizetype row : rows) {
        // The window offers copies taken now, in the same order as the usernames, so the index it
        // reports picks the entry it showed.
        pending.candidates.append(store.entry(row));
        usernames.append(pending.candidates.constLast().username);
    }
    m_access = new frmBrowserAccess(pending.request.browser, usernames, host);
    connect(m_access, &frmBrowserAccess::answered, this,
            [this, host, hostName = page.host](frmBrowserAccess::Answer answer, int chosen) {
                if (!m_current)
                    return;
                // QList::value() gives a default Entry for an index outside the list instead of
                // failing.
                const Entry entry = m_current->candidates.value(chosen);
                // Deny records the host for the denial period and answers Denied; Closed answers
                // Denied without recording anything.
                if (answer == frmBrowserAccess::Answer::Deny)
                    m_consent->deny(hostName);
                if (answer == frmBrowserAccess::Answer::Deny
                    || answer == frmBrowserAccess::Answer::Closed)
                    return finish(BrowserRequest::error(
                        BrowserError::Denied,
                        tr("You did not allow the browser access to %1.").arg(host)));
                // The entry as it is now: another program may have changed the vault meanwhile.
                const qsizetype row = m_vault.store().indexOf(entry);
                // An entry no longer found with the values it had when the window opened ends as
                // Cancelled, rather than sending values the user was not shown.
                if (row < 0)
                    return finish(BrowserRequest::error(
                        BrowserError::Cancelled,
                        tr("The entry changed while you were asked; try again.")));
                // Always Allow is remembered only once the entry is found, keyed on the snapshot
                // the user chose.
                if (answer == frmBrowserAccess::Answer::AlwaysAllow)
                    m_consent->allowAlways(entry, hostName);
                // Only the chosen row is sent, with its values as the store holds them now.
                finish(loginsReply({ row }));
            });
    showAsking(m_access);
}

// If any fitting row has the same username and password, the reply is saved: exists and no window
// opens. Otherwise the first row with that username becomes the candidate to update; with none,
// the window offers to add a new entry.
void BrowserAccess::answerSave(Pending &pending, const WebAddress &page)
{
    const EntryStore &store = m_vault.store();
    const BrowserRequest &request = pending.request;
    qsizetype updated = -1;
    for (const qsizetype row : rowsFittingPage(store, page, PublicSuffixList::system())) {
        if (store.text(row, EntryStore::Username) != request.username)
            continue;
        if (store.text(row, EntryStore::Password) == request.password)
            return finish(
                compact(QJsonObject { { QStringLiteral("saved"), QStringLiteral("exists") } }));
        if (updated < 0)
            updated = row;
    }
    // The candidate is a snapshot, looked up again by its values if the user picks Update.
    if (updated >= 0)
        pending.candidates.append(store.entry(updated));
    const QString host = page.shownHost();
    m_save = new frmSaveLogin(request.username, host, updated >= 0);
    connect(m_save, &frmSaveLogin::answered, this,
            [this, host, location = locationForPage(page)](frmSaveLogin::Answer answer) {
                if (!m_current)
                    return;
                const BrowserRequest &request = m_current->request;
                const auto said = [this](const QString &outcome) {
                    finish(compact(QJsonObject { { QStringLiteral("saved"), outcome } }));
                };
                // NotNow answers declined and stores nothing.
                if (answer == frmSaveLogin::Answer::NotNow)
                    return said(QStringLiteral("declined"));
                // The username and password come from m_current, which still holds the request
                // until finish() runs.
                Entry entry { request.username, request.password, location };
                qsizetype row = -1;
                if (answer == frmSaveLogin::Answer::Update) {
                    // The entry keeps its location; only its password changes.
                    const Entry previous = m_current->candidates.value(0);
                    row = m_vault.store().indexOf(previous);
                    // Update is refused as Cancelled when the candidate was changed or removed
                    // while the window was open.
                    if (row < 0)
                        return finish(BrowserRequest::error(
                            BrowserError::Cancelled,
                            tr("The entry changed while you were asked; try again.")));
                    entry.location = previous.location;
                }
                // saveEntry adds the entry when row is -1 and edits the found row otherwise. It
                // returns true for a merge too, so a merged save also answers added or updated.
                const bool saved = m_commands.saveEntry(
                    entry, int(row),
                    row < 0
                        ? tr("Saved the login of %1 for %2.  Data saved.").arg(entry.username, host)
                        : tr("Updated the password of %1 for %2.  Data saved.")
                              .arg(entry.username, host));
                ::wipe(entry.password);
                // Only a save that did not happen at all answers CannotStore.
                if (!saved)
                    return finish(BrowserRequest::error(BrowserError::CannotStore,
                                                        tr("Corvelle could not save the vault.")));
                said(row < 0 ? QStringLiteral("added") : QStringLiteral("updated"));
            });
    showAsking(m_save);
}
