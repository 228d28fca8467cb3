#include "vault/vault.h"

#include <sodium.h>

namespace {

// Overwrites the text's characters before it lets them go.
void wipe(QString &text)
{
    if (!text.isEmpty())
        sodium_memzero(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

} // namespace

Vault::Vault(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_session(folder)
{ }

Vault::~Vault()
{
    close();
}

void Vault::close()
{
    m_session.unlock();
    m_session.wipeKey();
    wipe(m_masterPassword);
    m_entries.clear();
    m_admitted = false;
}

bool Vault::readFirstLine()
{
    return m_session.readFirstLine(&m_masterPassword);
}

bool Vault::readWithoutPassword()
{
    VaultRecords contents;
    if (!m_session.read(&contents))
        return false;
    m_entries = std::move(contents.store);
    return true;
}

Vault::Admission Vault::admit(const QString &typed)
{
    if (!m_session.isSealed()) {
        m_admitted = !m_masterPassword.isEmpty() && typed == m_masterPassword;
        return m_admitted ? Admission::Admitted : Admission::Wrong;
    }
    switch (m_session.unseal(typed)) {
    case VaultSession::UnsealResult::Opened:
        m_masterPassword = typed;
        m_admitted = true;
        return Admission::Admitted;
    case VaultSession::UnsealResult::WrongPassword:
        return Admission::Wrong;
    case VaultSession::UnsealResult::Refused:
        break;
    }
    return Admission::Refused;
}

bool Vault::load()
{
    VaultRecords contents;
    if (!m_session.read(&contents, m_masterPassword))
        return false;
    m_entries = std::move(contents.store);
    Q_EMIT entriesReplaced();
    return true;
}

Vault::SaveResult Vault::createMasterPassword(const QString &password)
{
    const SaveResult result = m_session.writeFirstPassword(password, m_entries);
    if (result == SaveResult::Saved) {
        m_masterPassword = password;
        m_admitted = true;
        Q_EMIT entriesReplaced();
    }
    return result;
}

Vault::SaveResult Vault::changeMasterPassword(const QString &newPassword)
{
    const SaveResult result = m_session.changeMasterPassword(newPassword, m_entries);
    if (result == SaveResult::Saved) {
        wipe(m_masterPassword);
        m_masterPassword = newPassword;
    }
    return result;
}

Vault::SaveResult Vault::apply(EntryChange &change)
{
    QList<EntryChange> changes { change };
    const SaveResult result = apply(changes);
    change = changes.first();
    return result;
}

Vault::SaveResult Vault::apply(QList<EntryChange> &changes)
{
    for (EntryChange &change : changes)
        change.apply(m_entries);
    const SaveResult result = m_session.save(m_masterPassword, m_entries);
    takeBack(changes);
    if (result == SaveResult::Saved)
        reapply(changes);
    return result;
}

bool Vault::applyOverChange(EntryChange &change)
{
    QList<EntryChange> changes { change };
    changes.first().apply(m_entries);
    const bool saved = m_session.saveOverChange(m_masterPassword, m_entries);
    takeBack(changes);
    if (saved)
        reapply(changes);
    change = changes.first();
    return saved;
}

void Vault::takeBack(const QList<EntryChange> &changes)
{
    for (auto change = changes.crbegin(); change != changes.crend(); ++change)
        change->undo(m_entries);
}

void Vault::reapply(QList<EntryChange> &changes)
{
    // Saved: made again one by one, so that whoever shows the entries sees each change before
    // and after it is made, as item models must.
    for (EntryChange &change : changes) {
        Q_EMIT aboutToChange(change);
        change.apply(m_entries);
        Q_EMIT changed(change);
    }
}

Vault::ReloadResult Vault::reload()
{
    VaultRecords contents;
    const ReloadResult result = m_session.reload(m_masterPassword, &contents);
    if (result == ReloadResult::Reloaded) {
        m_entries = std::move(contents.store);
        Q_EMIT entriesReplaced();
    }
    return result;
}

void Vault::reorder(const std::vector<int> &order)
{
    m_entries.reorder(order);
}
