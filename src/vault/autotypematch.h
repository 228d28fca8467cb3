#pragma once

#include "vault/entry.h"

#include <QList>
#include <QString>
#include <QStringList>

class EntryStore;
class PublicSuffixList;

// Which entries Auto-Type offers for a window, by its title, and what it types for one.
namespace AutoTypeMatch {

// What of a location a window's title may hold: a web address's host ("login.example.com" for
// "https://login.example.com/in"; an internationalised one in its own letters or in ASCII), or
// else the location's own text.
QStringList titleNeedles(const QString &location, const PublicSuffixList &suffixes);

// The rows one of whose needles the title holds, ignoring letter case, in the vault's order.
QList<int> rowsForTitle(const QList<Entry> &entries, const QString &title,
                        const PublicSuffixList &suffixes);
// The same over the store's locations alone: a location whose host (or text) the title cannot
// hold is passed over without reading it as an address, so that a large vault answers at once.
QList<int> rowsForTitle(const EntryStore &store, const QString &title,
                        const PublicSuffixList &suffixes);

// The X keysyms that type the text exactly, one to a character: Latin-1 as itself, every other
// character as its Unicode keysym.
QList<quint32> keysymsOf(const QString &text);
inline constexpr quint32 Tab = 0xff09;
inline constexpr quint32 Return = 0xff0d;
// The user name, Tab, the password and Enter.
QList<quint32> loginKeys(const Entry &entry);

// The text that keysyms type back (what a test reads from the keys sent).
QString textOf(const QList<quint32> &keysyms);

} // namespace AutoTypeMatch
