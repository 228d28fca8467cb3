/*
 * Lists each entry's password problems. Reuse is counted by grouping identical stored password
 * bytes in a hash. Weakness is estimated on worker threads into a per-row flag vector. reasons()
 * turns these facts, a byte comparison with the encoded master password and a check for an empty
 * location into translated reasons. audit() keeps only rows with at least one reason, in row
 * order.
 */
#include "vault/passwordaudit.h"

#include <QCoreApplication>

#include "vault/codepage1252.h"
#include "vault/entrystore.h"

#include <QHash>

#include <algorithm>
#include <thread>
#include <vector>

namespace PasswordAudit {

namespace {

// Whether each entry's password is weaker than asked, estimated on as many threads as the
// machine has, each taking every n-th entry.
std::vector<char> weakness(const EntryStore &entries, PasswordStrength::Level weakBelow)
{
    // One slot per row, and each slot is written by only one thread. The vector holds char rather
    // than bool because vector<bool> packs bits, so writes to neighbouring rows would touch the
    // same byte.
    std::vector<char> weak(size_t(entries.count()), 0);
    const auto work = [&](qsizetype first, qsizetype step) {
        for (qsizetype row = first; row < entries.count(); row += step) {
            const QString password = entries.text(row, EntryStore::Password);
            const PasswordStrength::Estimate estimate
                = PasswordStrength::estimate(password,
                                             { entries.text(row, EntryStore::Username),
                                               entries.text(row, EntryStore::Location) });
            weak[size_t(row)] = estimate.level < weakBelow;
        }
    };
    // hardware_concurrency may report 0, so the count is clamped to 1 through 16. With 4, worker k
    // takes rows k, k+4, k+8 and so on.
    const qsizetype threads
        = std::clamp<qsizetype>(qsizetype(std::thread::hardware_concurrency()), 1, 16);
    std::vector<std::thread> running;
    try {
        // Started threads take residues 1 and up; this thread always takes residue 0.
        for (qsizetype first = 1; first < threads; ++first)
            running.emplace_back(work, first, threads);
    } catch (const std::system_error &) {
        // No more threads to be had: this one takes what they would have.
    }
    // If thread creation stopped partway, this thread runs the remaining residues itself. With
    // threads = 4 and only 2 started, it runs residue 3 and then 0, so every row is still covered.
    for (qsizetype first = qsizetype(running.size()) + 1; first < threads; ++first)
        work(first, threads);
    work(0, threads);
    // The join has to come before the return, because the workers hold weak and entries by
    // reference.
    for (std::thread &thread : running)
        thread.join();
    return weak;
}

} // namespace

QStringList reasons(const EntryStore &entries, qsizetype row, bool weak, qsizetype sharing,
                    QByteArrayView master)
{
    const QByteArrayView password = entries.bytes(row, EntryStore::Password);
    QStringList reasons;
    if (weak)
        reasons.append(QCoreApplication::translate("PasswordAudit", "weak"));
    if (sharing > 1)
        reasons.append(QCoreApplication::translate("PasswordAudit", "reused by %n entries", nullptr,
                                                   int(sharing)));
    // A null view means there is nothing to compare. audit() passes one for an empty master
    // password, so an empty stored password is not flagged as matching it.
    if (!master.isNull() && password == master)
        reasons.append(QCoreApplication::translate("PasswordAudit", "same as the master password"));
    if (entries.bytes(row, EntryStore::Location).isEmpty())
        reasons.append(QCoreApplication::translate("PasswordAudit", "no location"));
    return reasons;
}

QList<Finding> audit(const EntryStore &entries, const QString &masterPassword,
                     PasswordStrength::Level weakBelow)
{
    // Keys are views into the store's own bytes. A count includes the row itself, so a password
    // used once gives 1 and is not reported.
    QHash<QByteArrayView, qsizetype> sharing;
    for (qsizetype row = 0; row < entries.count(); ++row)
        ++sharing[entries.bytes(row, EntryStore::Password)];
    // Encoded to the code page so that it compares byte for byte with the stored passwords.
    const QByteArray master = Codepage1252::encode(masterPassword);
    const std::vector<char> weak = weakness(entries, weakBelow);

    QList<Finding> findings;
    for (qsizetype row = 0; row < entries.count(); ++row) {
        const QByteArrayView password = entries.bytes(row, EntryStore::Password);
        Finding finding { row,
                          reasons(entries, row, weak[size_t(row)], sharing.value(password),
                                  masterPassword.isEmpty() ? QByteArrayView() : master) };
        if (!finding.reasons.isEmpty())
            findings.append(finding);
    }
    return findings;
}

} // namespace PasswordAudit
