/*
 * Ties the Auto-Type item and the desktop's global shortcut to typing a login into another window.
 * The desktop side is taken once, late or on first use, and then gets the shortcut and delay from
 * applySettings. The item types the selected entry into the window below Corvelle's. The
 * shortcut's request waits in m_waiting while the gate shows, then goes through chooseFor, which
 * types at once or opens the chooser. m_typing and m_chooser keep a second request from starting
 * meanwhile.
 */
#include "mainwindow/autotype.h"

#include "mainwindow/entrycommands.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/frmautotype.h"
#include "mainwindow/programsettings.h"
#include "platform/platform.h"
#include "vault/autotypematch.h"
#include "vault/vault.h"
#include "vault/websitematch.h"
#include "widgets/afterpaint.h"
#include "widgets/controls.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

AutoTypeDesktop &desktop()
{
    return autoTypeDesktop();
}

// The desktop's side of Auto-Type (its extension, the shortcut taken from every window) is taken
// a moment after the program's first window is painted: it costs round trips to the display
// server that the first paint need not wait for. A start that paints nothing takes it anyway.
constexpr int TakeAfterPaintMs = 250;
constexpr int TakeAtTheLatestMs = 1000;

} // namespace

QKeySequence AutoType::defaultShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A);
}

AutoType::AutoType(const Vault &vault, EntryCommands &commands, const EntryListModel &list,
                   QWidget &window, QAction &item)
    : QObject(&window)
    , m_vault(vault)
    , m_window(window)
    , m_item(item)
{
    // Only schedules takeDesktop, 250 ms after AfterPaint fires; fromEntry takes the desktop at
    // once if the item is used sooner.
    AfterPaint::take(qApp, this, TakeAtTheLatestMs, [this] {
        QTimer::singleShot(TakeAfterPaintMs, this, &AutoType::takeDesktop);
    });
    connect(&item, &QAction::triggered, this, [this, &commands, &list] {
        if (const int row = commands.selectedRowOr(tr("You must first select an entry to type."));
            row >= 0)
            fromEntry(list.entryAt(row));
    });
}

QString AutoType::unavailableText() const
{
    const QString reason = desktop().unavailableReason();
    return reason.isEmpty() ? QString()
                            : tr("Auto-Type is not available on this desktop: %1").arg(reason);
}

void AutoType::takeDesktop()
{
    // The flag makes the signal connection happen once, however often takeDesktop is called.
    if (m_tookDesktop)
        return;
    m_tookDesktop = true;
    connect(&desktop(), &AutoTypeDesktop::shortcutPressed, this, &AutoType::fromShortcut);
    applyToDesktop();
}

void AutoType::applySettings(const ProgramSettings &settings)
{
    m_delay = settings.autoTypeDelay;
    m_shortcut = settings.autoTypeShortcut;
    // Before the desktop is taken the settings are only kept; takeDesktop applies them.
    if (m_tookDesktop)
        applyToDesktop();
}

void AutoType::applyToDesktop()
{
    const QString unavailable = unavailableText();
    m_item.setStatusTip(unavailable.isEmpty()
                            ? tr("Types the selected login into the window you were in.")
                            : unavailable);
    // m_shortcut is read as portable text such as "Ctrl+Alt+A". The shortcut is set only where
    // Auto-Type is available.
    const QKeySequence shortcut = QKeySequence::fromString(m_shortcut, QKeySequence::PortableText);
    if (unavailable.isEmpty() && !desktop().setShortcut(shortcut))
        Q_EMIT status(
            tr("The Auto-Type shortcut %1 could not be set: %2")
                .arg(shortcut.toString(QKeySequence::NativeText), desktop().shortcutProblem()));
}

bool AutoType::refuseWhenUnavailable()
{
    const QString text = unavailableText();
    if (text.isEmpty())
        return false;
    MsgBox(&m_window, text, QString(), QMessageBox::Ok, QMessageBox::NoButton,
           QMessageBox::Information);
    return true;
}

void AutoType::fromEntry(const Entry &entry)
{
    takeDesktop();
    // A request while a login is still being typed is dropped, not queued.
    if (refuseWhenUnavailable() || m_typing)
        return;
    const AutoTypeDesktop::Window target = desktop().windowBelowOwn();
    // Only a desktop that knows windows requires one below Corvelle's; elsewhere typing goes on
    // with an empty target.
    if (desktop().knowsWindows() && !target) {
        Q_EMIT status(tr("Auto-Type found no window to type into."));
        return;
    }
    // Corvelle steps aside, and the window the user was in has the keys.
    m_window.showMinimized();
    // Without window knowledge nothing can be activated, so 500 ms are given for the focus to
    // return once Corvelle is minimised. entry is captured by value and outlives this call.
    QTimer::singleShot(desktop().knowsWindows() ? 0 : 500, this, [this, target, entry] {
        if (desktop().knowsWindows() && !desktop().activate(target)) {
            Q_EMIT status(tr("Auto-Type stopped: the window changed."));
            return;
        }
        typeInto(target, entry);
    });
}

void AutoType::fromShortcut()
{
    if (refuseWhenUnavailable() || m_typing || m_chooser)
        return;
    const AutoTypeDesktop::Window target = desktop().activeWindow();
    if (target && desktop().isOwnWindow(target)) {
        Q_EMIT status(tr("Auto-Type types into other programs' windows, not Corvelle's."));
        return;
    }
    if (!m_ready) {
        // Kept even when target is empty: the optional marks a waiting request, and its window may
        // be none.
        m_waiting = target;
        Q_EMIT gateWanted();
        return;
    }
    chooseFor(target, desktop().windowTitle(target));
}

void AutoType::setReady(bool ready)
{
    m_ready = ready;
    if (!ready) {
        closeWindows();
        return;
    }
    // std::exchange empties m_waiting, so a waiting request is served once even if the gate is
    // passed again.
    if (const std::optional<AutoTypeDesktop::Window> target = std::exchange(m_waiting, {})) {
        // The gate had the focus: the window that asked gets it back first.
        if (*target)
            desktop().activate(*target);
        chooseFor(*target, desktop().windowTitle(*target));
    }
}

void AutoType::chooseFor(AutoTypeDesktop::Window target, const QString &title)
{
    const QList<int> fitting
        = AutoTypeMatch::rowsForTitle(m_vault.store(), title, PublicSuffixList::system());
    // Exactly one fitting entry is typed without asking. With none, the chooser lists every row
    // and gets true as its third argument.
    if (fitting.size() == 1)
        return typeInto(target, m_vault.entryAt(fitting.first()));
    const QList<Entry> entries = m_vault.entries();
    QList<int> offered = fitting;
    if (offered.isEmpty()) {
        for (int row = 0; row < int(entries.size()); ++row)
            offered.append(row);
    }
    m_chooser = new frmAutoType(entries, offered, fitting.isEmpty());
    connect(m_chooser, &frmAutoType::chosen, this, [this, target](int row) {
        // The row is looked up in the entries as they are when chosen, and one past their end is
        // ignored.
        const QList<Entry> now = m_vault.entries();
        if (row >= now.size())
            return;
        const Entry entry = now.at(row);
        // The chooser goes first, so that the window that asked has the focus again.
        QTimer::singleShot(0, this, [this, target, entry] {
            if (target && !desktop().activate(target)) {
                Q_EMIT status(tr("Auto-Type stopped: the window changed."));
                return;
            }
            typeInto(target, entry);
        });
    });
    Controls::centreOnScreen(m_chooser);
    m_chooser->show();
    m_chooser->raise();
    m_chooser->activateWindow();
}

void AutoType::typeInto(AutoTypeDesktop::Window target, const Entry &entry)
{
    // Corvelle's own window is refused here too, whichever path reached typeInto.
    if (target && desktop().isOwnWindow(target))
        return;
    m_typing = true;
    // m_typing stays true until the desktop's callback reports the outcome; the user name is
    // copied for the message.
    desktop().type(AutoTypeMatch::loginKeys(entry), m_delay, target,
                   [this, username = entry.username](AutoTypeDesktop::Typed typed) {
                       m_typing = false;
                       switch (typed) {
                       case AutoTypeDesktop::Typed::Done:
                           Q_EMIT status(tr("Typed the login of %1.").arg(username));
                           break;
                       case AutoTypeDesktop::Typed::WindowChanged:
                           Q_EMIT status(tr("Auto-Type stopped: the window changed."));
                           break;
                       case AutoTypeDesktop::Typed::Failed:
                           Q_EMIT status(tr("Auto-Type could not type the login."));
                           break;
                       }
                   });
}

void AutoType::takeFocus(QWidget *window)
{
    if (window && window->isVisible() && desktop().knowsWindows())
        desktop().activate(window->winId());
}

void AutoType::closeWindows()
{
    // The QPointer is null once the chooser is destroyed, so closing after it has gone does
    // nothing.
    if (m_chooser)
        m_chooser->close();
}

frmAutoType *AutoType::chooser() const
{
    return m_chooser;
}
