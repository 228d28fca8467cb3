/*
 * Takes in what other programs did to the vault whenever the watched window becomes active with
 * the vault admitted: first the file written from outside, then any conflict copies in the vault's
 * folder. check is the one entry point. The event filter queues it, and checkOnceShown runs it
 * after the list paints. m_checking stops the boxes it raises from starting a nested check. Copies
 * the user declines or that cannot be merged go into m_copiesPutOff and are skipped on later
 * checks.
 */
#include "mainwindow/outsidechanges.h"

#include "mainwindow/entrycommands.h"
#include "platform/platform.h"
#include "vault/conflictcopies.h"
#include "vault/vault.h"
#include "widgets/afterpaint.h"

#include <QEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QTimer>
#include <QWidget>

OutsideChanges::OutsideChanges(Vault &vault, EntryCommands &commands, QWidget &window)
    : QObject(&window)
    , m_vault(vault)
    , m_commands(commands)
    , m_window(window)
{
    window.installEventFilter(this);
}

bool OutsideChanges::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::ActivationChange
        && m_window.isActiveWindow() && m_vault.isAdmitted())
        QTimer::singleShot(0, this, &OutsideChanges::check);
    return QObject::eventFilter(watched, event);
}

void OutsideChanges::check()
{
    // Admission is checked again because the vault's state may change between queuing and running.
    if (m_checking || !m_vault.isAdmitted())
        return;
    m_checking = true;
    m_commands.TakeOutsideChanges();
    offerConflictCopies();
    m_checking = false;
}

void OutsideChanges::checkOnceShown(QWidget *list)
{
    constexpr int AtTheLatestMs = 500;
    AfterPaint::take(list, this, AtTheLatestMs, [this] { check(); });
}

void OutsideChanges::offerConflictCopies()
{
    for (const QString &path : ConflictCopies::find(m_vault.session().folder())) {
        if (m_copiesPutOff.contains(path))
            continue;
        MessageBoxRequest question;
        question.title = tr("Conflict Copy Found");
        question.text = tr("A file-sync program left a copy of the vault beside it:\n\n%1\n\n"
                           "It holds changes made elsewhere at the same time as others here. "
                           "Merge: take its changes into the list; it then moves into the "
                           "backups folder. Not Now: leave it where it is.")
                            .arg(path);
        question.buttons = QMessageBox::Yes | QMessageBox::No;
        question.defaultButton = QMessageBox::Yes;
        question.icon = QMessageBox::Question;
        question.buttonTexts
            = { { QMessageBox::Yes, tr("Merge") }, { QMessageBox::No, tr("Not Now") } };
        if (MsgBox(&m_window, question) != QMessageBox::Yes) {
            m_copiesPutOff.append(path);
            continue;
        }
        mergeConflictCopy(path);
    }
}

void OutsideChanges::mergeConflictCopy(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // Every way out without a completed merge goes through leave, which records the path so it is
    // not offered again and reports why on the status line.
    const auto leave = [&](const QString &why) {
        m_copiesPutOff.append(path);
        Q_EMIT status(tr("The conflict copy \"%1\" was left where it is: %2").arg(name, why));
    };
    FileMerge merge;
    // Starts as a null string so the first try uses the vault's own password. Later, isNull tells
    // the first wrong-password round from a retry, where the last error is shown above the
    // question.
    QString password; // the vault's own, first
    for (;;) {
        const Vault::ReadResult result = m_vault.mergeFile(path, &merge, password);
        if (result == Vault::ReadResult::Read)
            break;
        if (result != Vault::ReadResult::WrongPassword) {
            MsgBox(&m_window,
                   tr("The conflict copy \"%1\" cannot be opened: %2. It was "
                      "left where it is.")
                       .arg(path, m_vault.session().errorString()));
            return leave(m_vault.session().errorString());
        }
        bool entered = false;
        password = QInputDialog::getText(
            &m_window, tr("Conflict Copy Found"),
            (password.isNull() ? QString() : m_vault.session().errorString() + u'\n')
                + tr("The copy was saved under another master password. Enter that password "
                     "to merge it:"),
            QLineEdit::Password, QString(), &entered);
        if (!entered)
            return leave(tr("it has another master password."));
    }
    if (!m_commands.MergeFile(merge))
        return leave(tr("nothing was merged."));
    QString error;
    // The merge is already in; a failed move only adds a note to the status line. Because the path
    // is not put off, the copy is offered again on a later check.
    if (!ConflictCopies::putAway(path, m_vault.session().folder(), &error))
        Q_EMIT statusAppended(tr("  The copy could not be moved into backups: ") + error);
}
