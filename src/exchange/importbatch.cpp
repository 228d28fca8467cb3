/*
 * ImportBatch gathers the logins read from a file, together with counts of skipped items and
 * dropped fields. ImportPlan::make checks each login against the held entries and sorts it into
 * added, duplicate or bad. summary turns the counts into sentences, and counted builds each
 * counted noun with its plural from a translation or an English fallback. The noun tables are
 * indexed by the enum values, and the static_asserts keep their lengths in step with the enums.
 */
#include "exchange/importbatch.h"

#include "vault/vaulttext.h"

#include <QCoreApplication>

namespace {

// A count with its noun. The window's translation gives the words in the user's language (the
// English one its singulars); without one, as in the companion, the English plural is made here.
struct Noun
{
    // The plural form, which contains %n and is marked for translation; one is the English
    // singular and is used only when no translation applies.
    const char *many;
    const char *one;
};

QString counted(int count, const Noun &noun)
{
    const QString untranslated = QString::fromLatin1(noun.many);
    const QString translated = QCoreApplication::translate("ImportPlan", noun.many, nullptr, count);
    // QCoreApplication::translate replaces %n even when no translation is found. For example, with
    // count 1 and no translation it returns "1 entries", which matches the comparison string, so
    // the English singular "1 entry" is used instead.
    if (translated != QString(untranslated).replace(u"%n"_qs, QString::number(count)))
        return translated;
    return QString::fromLatin1(count == 1 ? noun.one : noun.many)
        .replace(u"%n"_qs, QString::number(count));
}

QString joined(const QStringList &parts)
{
    // The list separator is translated as well, since languages separate list items differently.
    return parts.join(QCoreApplication::translate("ImportPlan", ", "));
}

constexpr Noun Entries = { QT_TRANSLATE_N_NOOP("ImportPlan", "%n entries"), "%n entry" };
constexpr Noun Logins = { QT_TRANSLATE_N_NOOP("ImportPlan", "%n logins"), "%n login" };

constexpr Noun SkippedNouns[] = {
    { QT_TRANSLATE_N_NOOP("ImportPlan", "%n secure notes"), "%n secure note" },
    { QT_TRANSLATE_N_NOOP("ImportPlan", "%n cards"), "%n card" },
    { QT_TRANSLATE_N_NOOP("ImportPlan", "%n identities"), "%n identity" },
    { QT_TRANSLATE_N_NOOP("ImportPlan", "%n SSH keys"), "%n SSH key" },
    { QT_TRANSLATE_N_NOOP("ImportPlan", "%n other items"), "%n other item" },
    { QT_TRANSLATE_N_NOOP("ImportPlan", "%n deleted or archived items"),
      "%n deleted or archived item" },
};

constexpr Noun DroppedNouns[] = {
    { QT_TRANSLATE_N_NOOP("ImportPlan", "%n titles"), "%n title" },
    { QT_TRANSLATE_N_NOOP("ImportPlan", "%n notes"), "%n note" },
    { QT_TRANSLATE_N_NOOP("ImportPlan", "%n one-time-password secrets"),
      "%n one-time-password secret" },
    { QT_TRANSLATE_N_NOOP("ImportPlan", "%n extra URLs"), "%n extra URL" },
    { QT_TRANSLATE_N_NOOP("ImportPlan", "%n custom fields"), "%n custom field" },
    { QT_TRANSLATE_N_NOOP("ImportPlan", "%n attachments"), "%n attachment" },
    { QT_TRANSLATE_N_NOOP("ImportPlan", "%n folders and groups"), "%n folder or group" },
};

// summary indexes these tables by enum value, so each table needs exactly one noun per value, in
// the enum's order.
static_assert(std::size(SkippedNouns) == size_t(ImportBatch::Skipped::Count));
static_assert(std::size(DroppedNouns) == size_t(ImportBatch::Dropped::Count));

} // namespace

void ImportBatch::dropGroup(const QString &name)
{
    // Empty names are ignored, and the set counts each distinct name once.
    if (!name.isEmpty())
        m_groups.insert(name);
}

int ImportBatch::dropped(Dropped field) const
{
    // For groups, the number of distinct group names is added to any counts made through drop().
    return m_dropped[size_t(field)] + (field == Dropped::Group ? int(m_groups.size()) : 0);
}

void ImportBatch::dropTitle(const QString &title, const QString &location)
{
    // A title that is empty, or that equals the location (as when it filled in for an empty URL),
    // is not counted as lost.
    if (!title.isEmpty() && title != location)
        drop(Dropped::Title);
}

ImportedLogin &ImportBatch::add(const QString &origin, const QString &username,
                                const QString &password, const QString &url, const QString &title)
{
    ImportedLogin login;
    login.origin = origin;
    login.entry.username = username;
    login.entry.password = password;
    // The location is taken before dropTitle runs, so a title used as the location is not counted
    // as dropped.
    login.entry.location = url.isEmpty() ? title : url;
    dropTitle(title, login.entry.location);
    logins.append(login);
    // The reference is valid only until logins next changes.
    return logins.last();
}

ImportPlan ImportPlan::make(ImportBatch batch, const QList<Entry> &held)
{
    ImportPlan plan;
    // Duplicates are judged on all three of user name, password and location.
    const auto key = [](const Entry &entry) {
        return QStringList { entry.username, entry.password, entry.location };
    };
    QSet<QStringList> known;
    for (const Entry &entry : held)
        known.insert(key(entry));
    for (ImportedLogin &login : batch.logins) {
        // Only a login that still has no problem is checked further, so a reader's more specific
        // problem is kept.
        if (login.problem.isEmpty()) {
            if (login.entry.username.isEmpty())
                login.problem = QCoreApplication::translate("ImportPlan", "the user name is empty");
            else if (login.entry.password.isEmpty())
                login.problem = QCoreApplication::translate("ImportPlan", "the password is empty");
            else
                login.problem = VaultText::entryProblem(login.entry);
        }
        if (!login.problem.isEmpty()) {
            plan.bad.append(login);
            continue;
        }
        // The key is inserted after a login is accepted, so a login that appears twice in the file
        // counts once as added and once as a duplicate.
        if (known.contains(key(login.entry))) {
            ++plan.duplicates;
            continue;
        }
        known.insert(key(login.entry));
        plan.added.append(
            Entry { login.entry.username, login.entry.password, login.entry.location });
    }
    // The batch is moved in after the loop, so the plan's batch holds the logins with the problems
    // filled in above.
    plan.batch = std::move(batch);
    return plan;
}

QStringList ImportPlan::summary() const
{
    QStringList lines;
    // The line about what is stored is always present, even when nothing is stored.
    lines << QCoreApplication::translate("ImportPlan", "To store: %1.")
                 .arg(counted(int(added.size()), Entries));
    QStringList skipped;
    for (size_t kind = 0; kind < size_t(ImportBatch::Skipped::Count); ++kind) {
        // Kinds with a count of zero are left out of the list.
        if (const int count = batch.skipped(ImportBatch::Skipped(kind)))
            skipped << counted(count, SkippedNouns[kind]);
    }
    if (!skipped.isEmpty())
        lines << QCoreApplication::translate("ImportPlan", "Skipped, not logins: %1.")
                     .arg(joined(skipped));
    if (duplicates)
        lines << QCoreApplication::translate("ImportPlan", "Skipped, already in the vault: %1.")
                     .arg(counted(duplicates, Logins));
    QStringList dropped;
    for (size_t field = 0; field < size_t(ImportBatch::Dropped::Count); ++field) {
        if (const int count = batch.dropped(ImportBatch::Dropped(field)))
            dropped << counted(count, DroppedNouns[field]);
    }
    if (!dropped.isEmpty())
        lines << QCoreApplication::translate(
                     "ImportPlan",
                     "Not carried over (an entry keeps a user name, a password and a "
                     "location): %1.")
                     .arg(joined(dropped));
    if (!bad.isEmpty())
        lines << QCoreApplication::translate("ImportPlan", "Cannot be stored: %1.")
                     .arg(counted(int(bad.size()), Logins));
    return lines;
}

// Each bad login gives one line, with its origin followed by its problem.
QStringList ImportPlan::badLines() const
{
    QStringList lines;
    for (const ImportedLogin &login : bad)
        lines << QStringLiteral("%1: %2").arg(originOf(login), login.problem);
    return lines;
}

QString ImportPlan::originOf(const ImportedLogin &login)
{
    // A login from a CSV line is named by its line number; every other login is named by its
    // origin.
    return login.line > 0 ? QCoreApplication::translate("ImportPlan", "line %1").arg(login.line)
                          : login.origin;
}
