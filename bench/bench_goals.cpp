// Measures Corvelle against yardsticks that run on the same machine in the same run, and prints
// one line per goal: the measured ratio, the goal, PASS or FAIL. Each figure is the median of
// several repetitions, and the programs that are compared take turns.
//
// Usage: bench_goals [--small] [--only GROUP] [--bin FOLDER]
// --small runs everything once on a small vault, to show that it still works; --bin names the
// folder of bench_startup and bench_minimalwindow (default: this program's folder).

#include "autotypetiming.h"
#include "benchdata.h"
#include "mainwindow/entryfilter.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/entrylistview.h"
#include "mainwindow/frmreport.h"
#include "vault/atomicfile.h"
#include "vault/cipher.h"
#include "vault/entrystore.h"
#include "vault/foldedindex.h"
#include "vault/passwordaudit.h"
#include "vault/vault.h"
#include "vault/vaultmerge.h"
#include "vault/vaultsession.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int repetitions = 7;
bool allPassed = true;
QString only;

// The groups of goals in the order they are printed; --only NAME measures just one.
constexpr std::array Groups
    = { "decode", "decipher", "startup", "gate",   "companion", "browser", "sort",     "save",
        "merge",  "undo",     "find",    "report", "seal",      "memory",  "autotype", "idle" };

bool wanted(const char *group)
{
    // A group this list does not name would never run in a whole run: that is a fault of the
    // benchmark, said at once.
    if (std::none_of(Groups.begin(), Groups.end(),
                     [group](const char *listed) { return std::strcmp(listed, group) == 0; }))
        qFatal("the group %s is not in the list of groups, so a whole run leaves it out", group);
    return only.isEmpty() || only == QLatin1StringView(group);
}

// Measures each group in a process of its own, as a fresh program would run: one group's
// allocations (a million decoded entries, say) would otherwise change how the next group's
// buffers are laid out and how fast they are. The output is the groups' lines under one heading.
int eachGroupApart(const QStringList &arguments)
{
    bool passed = true;
    for (size_t i = 0; i < Groups.size(); ++i) {
        const char *group = Groups[i];
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(arguments.first(),
                  arguments.mid(1)
                      + QStringList { QStringLiteral("--only"), QString::fromLatin1(group) });
        if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit)
            qFatal("the %s group did not finish", group);
        QByteArray lines = run.readAllStandardOutput();
        // Every run prints the heading; only the first one's is kept.
        if (i > 0)
            lines.remove(0, lines.indexOf('\n') + 1);
        std::fwrite(lines.constData(), 1, size_t(lines.size()), stdout);
        std::fflush(stdout);
        passed = passed && run.exitCode() == 0;
    }
    return passed ? 0 : 1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the candidates in turn, round by round; the median time of each, in ms. A candidate's
// untimed step runs before each of its timed runs (to free what the last one made). Candidates
// that take about a millisecond run more rounds than the repetitions, so that a moment's
// disturbance of the machine moves no median.
struct Candidate
{
    std::function<void()> run;
    std::function<void()> untimed = [] {};
};

std::vector<double> interleaved(const std::vector<Candidate> &candidates, int rounds = repetitions)
{
    std::vector<std::vector<double>> times(candidates.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < candidates.size(); ++i) {
            candidates[i].untimed();
            QElapsedTimer timer;
            timer.start();
            candidates[i].run();
            times[i].push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    std::vector<double> medians;
    for (const auto &each : times)
        medians.push_back(median(each));
    return medians;
}

void report(const char *what, double ratio, double goal, const char *unit = "x")
{
    const bool pass = ratio <= goal;
    allPassed = allPassed && pass;
    std::printf("%-68s %7.2f%s  goal <= %.2f%s  %s\n", what, ratio, unit, goal, unit,
                pass ? "PASS" : "FAIL");
    std::fflush(stdout);
}

void figure(const char *what, double value, const char *unit)
{
    std::printf("%-68s %7.1f %s\n", what, value, unit);
    std::fflush(stdout);
}

// Blocks in use, those from the heap and those glibc gave mappings of their own (the entry list's
// array, say), so that the figure does not depend on where glibc put a large block.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The yardstick for decoding: the file read and cut into lines with memchr, nothing decoded.
size_t readAndSplit(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray data = file.readAll();
    std::vector<QByteArrayView> lines;
    lines.reserve(size_t(data.size() / 32));
    const char *p = data.constData();
    const char *end = p + data.size();
    while (p < end) {
        const auto *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
        const char *stop = cr ? cr : end;
        lines.emplace_back(p, stop - p);
        p = cr ? cr + (cr + 1 < end && cr[1] == '\n' ? 2 : 1) : end;
    }
    return lines.size();
}

// The yardstick for sorting: a plain table model of the same rows behind a sorting proxy.
class PlainModel : public QAbstractTableModel
{
public:
    explicit PlainModel(const QList<Entry> &entries)
        : m_entries(entries)
    { }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_entries.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return EntryListModel::cell(m_entries.at(index.row()), index.column());
    }

private:
    QList<Entry> m_entries;
};

struct Folder
{
    QTemporaryDir dir;
    QString vault;
};

std::unique_ptr<Folder> vaultWith(int count)
{
    auto folder = std::make_unique<Folder>();
    folder->vault = VaultFile(folder->dir.path()).path();
    if (!writeBenchVault(folder->dir.path(), count))
        qFatal("cannot write the benchmark vault");
    return folder;
}

double decodeRatio(const QString &folder, double *decodeMs, int rounds = repetitions)
{
    const QString path = VaultFile(folder).path();
    // The entries are freed outside the time taken: decoding ends when they are there. glibc
    // merges freed small blocks only at a later large allocation, which would be the next
    // decode's read; malloc_trim does it here, so each decode starts on a heap like a fresh
    // program's.
    EntryStore store;
    const auto times = interleaved(
        {
            { [&] { readAndSplit(path); } },
            { [&] {
                 QString firstLine;
                 size_t hash = 0;
                 if (EntryStore::readFile(path, &store, &firstLine, &hash)
                     != EntryStore::ReadResult::Read)
                     std::abort();
             },
              [&] {
                  store.clear();
                  malloc_trim(0);
              } },
        },
        rounds);
    *decodeMs = times[1];
    return times[1] / times[0];
}

// Median wall times of whole processes, from hyperfine, the commands taking turns. A start takes
// a few tens of milliseconds and varies by a few, so each command runs 50 times. Commands that
// need no shell are started without one, so that no estimate of a shell's start is taken off.
enum class Shell { None, Needed };

std::vector<double> processTimes(const QStringList &commands, Shell shell)
{
    std::vector<std::vector<double>> samples(commands.size());
    const int rounds = repetitions == 1 ? 1 : 5;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir out;
        const QString json = out.filePath(QStringLiteral("times.json"));
        QStringList arguments = { QStringLiteral("--style"),
                                  QStringLiteral("none"),
                                  QStringLiteral("--ignore-failure"),
                                  QStringLiteral("--warmup"),
                                  QStringLiteral("1"),
                                  QStringLiteral("--runs"),
                                  QString::number(repetitions == 1 ? 1 : 10),
                                  QStringLiteral("--export-json"),
                                  json };
        if (shell == Shell::None)
            arguments += QStringLiteral("-N");
        arguments += commands;
        if (QProcess::execute(QStringLiteral("hyperfine"), arguments) != 0)
            qFatal("hyperfine failed");
        QFile file(json);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("hyperfine wrote no times");
        const QJsonArray results
            = QJsonDocument::fromJson(file.readAll())[QStringLiteral("results")].toArray();
        for (qsizetype i = 0; i < results.size(); ++i) {
            for (const QJsonValue time : results[i][QStringLiteral("times")].toArray())
                samples[size_t(i)].push_back(time.toDouble() * 1000);
        }
    }
    std::vector<double> medians;
    for (const auto &each : samples)
        medians.push_back(median(each));
    return medians;
}

// What bench_startup prints with the option.
double startupFigure(const QString &program, const QString &folder, const QString &option)
{
    QProcess run;
    run.start(program, { folder, option });
    if (!run.waitForFinished(300000))
        qFatal("bench_startup did not finish");
    return run.readAllStandardOutput().trimmed().toDouble();
}

double gateToList(const QString &program, const QString &folder)
{
    return startupFigure(program, folder, QStringLiteral("--print-gate-ms"));
}

// Enter at the gate's first paint, as a pasted password comes, to the painted list.
double gateAtPaintToList(const QString &program, const QString &folder)
{
    QProcess run;
    run.start(program,
              { folder, QStringLiteral("--print-gate-ms"), QStringLiteral("--at-gate-paint") });
    if (!run.waitForFinished(300000))
        qFatal("bench_startup did not finish");
    return run.readAllStandardOutput().trimmed().toDouble();
}

// The yardstick for opening a large vault: its file read whole into fresh memory, as a program
// that opens it must, in ms.
double readingMs(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0)
        qFatal("cannot read %s", qPrintable(path));
    const auto size = size_t(status.st_size);
    void *memory
        = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        qFatal("no memory to read %s into", qPrintable(path));
    for (size_t done = 0; done < size;) {
        const ssize_t count = ::read(descriptor, static_cast<char *>(memory) + done, size - done);
        if (count <= 0)
            qFatal("cannot read %s", qPrintable(path));
        done += size_t(count);
    }
    ::close(descriptor);
    const double ms = timer.nsecsElapsed() / 1e6;
    ::munmap(memory, size);
    return ms;
}

// How often each thread of a process has been woken so far: the context switches it made.
QHash<QString, long long> wakeUps(qint64 process)
{
    QHash<QString, long long> switches;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(process);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks + u'/' + task + u"/status"_qs);
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:")
                || line.startsWith("nonvoluntary_ctxt_switches:"))
                switches[task] += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return switches;
}

// The wake-ups since the first count: of the threads that are still there, and all of those
// that began since.
long long wakeUpsSince(const QHash<QString, long long> &before,
                       const QHash<QString, long long> &after)
{
    long long woken = 0;
    for (auto thread = after.cbegin(); thread != after.cend(); ++thread)
        woken += thread.value() - before.value(thread.key(), 0);
    return woken;
}

} // namespace

// The window program with a vault of these entries open (its master password "bench master",
// in a data folder of its own), the browser allowed the host's entries, until it goes.
struct ServingWindow
{
    ServingWindow(const QString &startup, const QList<Entry> &entries, const QString &host)
    {
        QDir(data.path()).mkpath(QStringLiteral("Corvelle"));
        QDir(data.path()).mkpath(QStringLiteral("config"));
        const QString folder = data.filePath(QStringLiteral("Corvelle"));
        QFile file(VaultFile(folder).path());
        if (!file.open(QIODevice::WriteOnly)
            || !file.write(VaultFile::serialize(QStringLiteral("bench master"), entries)))
            qFatal("cannot write the served vault");
        file.close();
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(data.filePath(QStringLiteral("config"))));
        window.start(startup, { folder, QStringLiteral("--serve-browser"), host });
        if (!window.waitForReadyRead(120000) || !window.readAllStandardOutput().contains("ready"))
            qFatal("the window did not open the served vault");
    }
    ~ServingWindow()
    {
        window.kill();
        window.waitForFinished();
    }

    QTemporaryDir data;
    QProcess window;
};

int main(int argc, char *argv[])
{
    // On a display when there is one (script/bench gives it one), as the program runs.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const bool small = arguments.contains(QStringLiteral("--small"));
    const qsizetype binAt = arguments.indexOf(QStringLiteral("--bin"));
    const QString bin
        = binAt > 0 ? arguments.value(binAt + 1) : QCoreApplication::applicationDirPath();
    repetitions = small ? 1 : 7;
    const qsizetype onlyAt = arguments.indexOf(QStringLiteral("--only"));
    only = onlyAt > 0 ? arguments.value(onlyAt + 1) : QString();
    if (only.isEmpty() && !small)
        return eachGroupApart(arguments);
    const int count = small ? 1000 : 32767;
    // The settings of the programs started here go to a folder of their own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));

    const auto vault = vaultWith(count);
    const auto empty = vaultWith(0);
    std::printf("Corvelle against its yardsticks, %d entries unless stated; medians of %d runs "
                "or more\n",
                count, repetitions);

    // Decoding the file into entries.
    double decodeMs = 0;
    if (wanted("decode")) {
        report("decode / (read + split with memchr)",
               decodeRatio(vault->dir.path(), &decodeMs, repetitions * 6), 2);
        if (!small) {
            const auto million = vaultWith(1000000);
            double millionMs = 0;
            decodeRatio(million->dir.path(), &millionMs);
            report("decode at 1,000,000 entries / linear scaling from 32,767",
                   (millionMs / 1000000) / (decodeMs / count), 1.5);
        }
    }

    // Deciphering bytes to text, both into buffers that exist already.
    if (wanted("decipher")) {
        QFile file(vault->vault);
        file.open(QIODevice::ReadOnly);
        // The records' bytes: the program never deciphers a line end.
        const QByteArray bytes = file.readAll().replace("\r\n", "");
        QByteArray copy(bytes.size(), '\0');
        QString text(bytes.size(), u'\0');
        const auto times = interleaved(
            {
                { [&] { std::memcpy(copy.data(), bytes.constData(), size_t(bytes.size())); } },
                { [&] {
                    Cipher::decipherInto(reinterpret_cast<char16_t *>(text.data()),
                                         bytes.constData(), bytes.size());
                } },
            },
            repetitions * 15);
        if (copy != bytes || text != Cipher::decipherLine(bytes))
            qFatal("deciphering went wrong");
        report("decipher to text / memcpy of the same bytes", times[1] / times[0], 2);
    }

    // Start-up, whole processes.
    const QString startup = QDir(bin).filePath(QStringLiteral("bench_startup"));
    const QString minimal = QDir(bin).filePath(QStringLiteral("bench_minimalwindow"));
    if (wanted("startup")) {
        const auto times = processTimes({ minimal, startup + QLatin1Char(' ') + vault->dir.path(),
                                          startup + QLatin1Char(' ') + empty->dir.path() },
                                        Shell::None);
        report("start to first paint, with the entries / minimal Qt window", times[1] / times[0],
               3);
        report("start to first paint, 0 entries / minimal Qt window", times[2] / times[0], 1.5);
    }
    if (wanted("gate")) {
        std::vector<double> full, none;
        for (int round = 0; round < repetitions; ++round) {
            full.push_back(gateToList(startup, vault->dir.path()));
            none.push_back(gateToList(startup, empty->dir.path()));
        }
        report("Enter on the gate to the painted list, with the entries / 0 entries",
               median(full) / median(none), 2);
        // Lock to the gate shown, and Enter on it to the list painted again, each against the
        // first start's Enter to the list. Unlocking reads the file anew: nothing of the entries
        // was kept while locked, so nothing was read ahead either.
        std::vector<double> first, toGate, toList;
        for (int round = 0; round < repetitions; ++round) {
            first.push_back(gateToList(startup, vault->dir.path()));
            QProcess run;
            run.start(startup, { vault->dir.path(), QStringLiteral("--print-lock-ms") });
            if (!run.waitForFinished(300000))
                qFatal("bench_startup did not finish");
            const QList<QByteArray> figures = run.readAllStandardOutput().trimmed().split(' ');
            toGate.push_back(figures.value(0).toDouble());
            toList.push_back(figures.value(1).toDouble());
        }
        report("lock to the gate shown / Enter to the list at start",
               median(toGate) / median(first), 1.3);
        report("Enter on the lock's gate to the list / Enter to the list at start",
               median(toList) / median(first), 1.3);
        // Enter at the gate's first paint, as a pasted password comes: nothing decoded ahead.
        std::vector<double> pasted, pastedNone;
        for (int round = 0; round < repetitions; ++round) {
            pasted.push_back(gateAtPaintToList(startup, vault->dir.path()));
            pastedNone.push_back(gateAtPaintToList(startup, empty->dir.path()));
        }
        report("Enter at the gate's first paint to the painted list / 0 entries",
               median(pasted) / median(pastedNone), 2);
        if (!small) {
            const auto million = vaultWith(1000000);
            std::vector<double> large, none;
            for (int round = 0; round < repetitions; ++round) {
                large.push_back(startupFigure(startup, million->dir.path(),
                                              QStringLiteral("--print-gate-paint-ms")));
                none.push_back(startupFigure(startup, empty->dir.path(),
                                             QStringLiteral("--print-gate-paint-ms")));
            }
            report("start to the gate's first paint, 1,000,000 entries / 0 entries",
                   median(large) / median(none), 1.2);
            // Enter to the painted list at a million entries, the file's reading its yardstick.
            std::vector<double> entered, reading;
            for (int round = 0; round < repetitions; ++round) {
                entered.push_back(gateToList(startup, million->dir.path()));
                reading.push_back(readingMs(million->vault));
            }
            report("Enter on the gate to the painted list, 1,000,000 entries", median(entered), 100,
                   " ms");
            report("Enter on the gate to the painted list, 1,000,000 entries / reading the file",
                   median(entered) / median(reading), 1.5);
        }
    }

    // The companion's listing and search, whole processes, against decoding in the same run.
    if (wanted("companion")) {
        // The yardstick is decoding every entry into strings, as a listing of them all must.
        VaultContents contents;
        const double decoded
            = interleaved({ { [&] { VaultFile(vault->dir.path()).read(&contents); },
                              [&] {
                                  contents = {};
                                  malloc_trim(0);
                              } } })[0];
        QTemporaryDir data;
        QDir(data.path()).mkpath(QStringLiteral("Corvelle"));
        QFile::copy(vault->vault, data.filePath(QStringLiteral("Corvelle/data.enc")));
        QFile master(data.filePath(QStringLiteral("master")));
        master.open(QIODevice::WriteOnly);
        master.write("bench master\n");
        master.close();
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        const QString companion = QDir(bin).filePath(QStringLiteral("../src/corvelle-cli"));
        const QString input = QStringLiteral(" --password-stdin < ") + master.fileName()
            + QStringLiteral(" > /dev/null");
        const auto times = processTimes({ companion + QStringLiteral(" ls") + input,
                                          companion + QStringLiteral(" find zzzz") + input },
                                        Shell::Needed);
        report("corvelle-cli ls, whole process / decoding the vault into strings",
               times[0] / decoded, 3);
        report("corvelle-cli find, whole process / decoding the vault into strings",
               times[1] / decoded, 3);
    }

    // A fill request of the browser's host, whole process, against the companion's search for
    // the same host: the window that answers has the vault open and the consent remembered.
    if (wanted("browser")) {
        QList<Entry> entries = benchEntries(count - 3);
        entries += { { u"alice"_qs, u"a-pw"_qs, u"example.com"_qs },
                     { u"amy"_qs, u"b-pw"_qs, u"https://login.example.com"_qs },
                     { u"bob"_qs, u"c-pw"_qs, u"other.example.org"_qs } };
        ServingWindow serving(startup, entries, u"login.example.com"_qs);
        const QTemporaryDir &data = serving.data;
        QFile master(data.filePath(QStringLiteral("master")));
        master.open(QIODevice::WriteOnly);
        master.write("bench master\n");
        master.close();
        const QByteArray request = R"({"type":"logins","url":"https://login.example.com/"})";
        const quint32 length = quint32(request.size());
        QFile message(data.filePath(QStringLiteral("message")));
        message.open(QIODevice::WriteOnly);
        message.write(reinterpret_cast<const char *>(&length), 4);
        message.write(request);
        message.close();
        const QString host = QDir(bin).filePath(QStringLiteral("../src/corvelle-browser-host"));
        const QString companion = QDir(bin).filePath(QStringLiteral("../src/corvelle-cli"));
        const auto times = processTimes(
            { host
                  + QStringLiteral(" chrome-extension://%1/ < ")
                        .arg(QLatin1StringView(CORVELLE_CHROMIUM_EXTENSION))
                  + message.fileName() + QStringLiteral(" > /dev/null"),
              companion + QStringLiteral(" find login.example.com --password-stdin < ")
                  + master.fileName() + QStringLiteral(" > /dev/null") },
            Shell::Needed);
        report("a fill request from the browser's host to its answer / corvelle-cli find, whole "
               "processes",
               times[0] / times[1], 0.5);
    }

    // Sorting one column.
    const QList<Entry> entries = benchEntries(count);
    static const char *const columnNames[] = { "user name", "password", "location" };
    for (int column = 0; column < 3 && wanted("sort"); ++column) {
        std::unique_ptr<EntryListModel> model;
        std::unique_ptr<PlainModel> plain;
        std::unique_ptr<QSortFilterProxyModel> proxy;
        std::vector<double> ours, theirs;
        for (int round = 0; round < repetitions; ++round) {
            model = std::make_unique<EntryListModel>();
            model->appendEntries(entries);
            QElapsedTimer timer;
            timer.start();
            model->setSortState(true, column, Qt::AscendingOrder);
            ours.push_back(timer.nsecsElapsed() / 1e6);

            plain = std::make_unique<PlainModel>(entries);
            proxy = std::make_unique<QSortFilterProxyModel>();
            proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
            proxy->setSourceModel(plain.get());
            timer.start();
            proxy->sort(column, Qt::AscendingOrder);
            theirs.push_back(timer.nsecsElapsed() / 1e6);
        }
        const QByteArray what = QByteArray("sort by ") + columnNames[column]
            + " / QSortFilterProxyModel, case-insensitive";
        report(what.constData(), median(ours) / median(theirs), 0.5);
    }

    // Saving after a change against writing the same bytes with QSaveFile, which syncs them.
    if (wanted("save")) {
        VaultSession session(vault->dir.path());
        VaultRecords contents;
        session.read(&contents);
        const QString other = vault->dir.filePath(QStringLiteral("other"));
        int round = 0;
        // A save after a change: the change made untimed.
        const Candidate saving {
            [&] {
                if (session.save(contents.firstLine, contents.store)
                    != VaultSession::SaveResult::Saved)
                    std::abort();
            },
            [&] {
                contents.store.replace(
                    5, { QStringLiteral("changed"), QString::number(++round), QString(), {} });
            }
        };
        const auto times = interleaved({
            { [&] {
                QSaveFile file(other);
                const QByteArray bytes = contents.store.serialize(contents.firstLine);
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
                    || !file.commit())
                    std::abort();
            } },
            saving,
        });
        report("save after a change / QSaveFile write of the same bytes", times[1] / times[0], 1.3);

        // The backup each save keeps of the version it replaces, against the same save without
        // one: the same bytes made and written whole, atomically, beside it. Both end in the
        // disk's sync, a few milliseconds that swing by as much from one write to the next:
        // five times the rounds, so that the medians, not a slow sync, decide.
        const auto backups = interleaved({ { [&] {
                                               const QByteArray bytes
                                                   = contents.store.serialize(contents.firstLine);
                                               QString error;
                                               if (!AtomicFile::write(other, bytes, &error))
                                                   std::abort();
                                           } },
                                           saving },
                                         repetitions * 5);
        report("save with its backup / the same save without one", backups[1] / backups[0], 1.2);
        figure("a save with its backup, the disk's sync included", backups[1], "ms");
    }

    // Merging what another program wrote: two versions that each made 100 changes (edits, adds
    // and deletes spread over the list), against loading one version.
    if (wanted("merge")) {
        VaultRecords base;
        if (!VaultSession(vault->dir.path()).read(&base))
            qFatal("cannot read the benchmark vault");
        const auto changed = [&](int seed) {
            EntryStore side = base.store.copy();
            const QList<Entry> made = benchEntries(100, quint32(seed));
            for (int i = 0; i < 100; ++i) {
                const qsizetype row = qsizetype(i) * (side.count() / 100) + seed % 7;
                if (i % 3 == 0)
                    side.replace(row,
                                 { side.text(row, EntryStore::Username),
                                   made[i].password,
                                   side.text(row, EntryStore::Location),
                                   {} });
                else if (i % 3 == 1)
                    side.insert(row, made[i]);
                else
                    side.remove(row);
            }
            return side;
        };
        const EntryStore mine = changed(1);
        QTemporaryDir elsewhere;
        const QString theirsPath = elsewhere.filePath(QStringLiteral("data.enc"));
        QString error;
        if (!AtomicFile::write(theirsPath, changed(2).serialize(base.firstLine), &error))
            qFatal("cannot write the other version");
        const auto load = [&](EntryStore *store) {
            QString firstLine;
            size_t hash = 0;
            if (EntryStore::readFile(theirsPath, store, &firstLine, &hash)
                != EntryStore::ReadResult::Read)
                std::abort();
        };
        const auto times
            = interleaved({ { [&] {
                                EntryStore theirs;
                                load(&theirs);
                            } },
                            { [&] {
                                EntryStore theirs;
                                load(&theirs);
                                const VaultMerge merge
                                    = VaultMerge::merge(&base.store, mine, theirs);
                                if (!merge.conflicts().isEmpty() || merge.result().count() == 0)
                                    std::abort();
                            } } },
                          repetitions * 3);
        report("merge of two versions with 100 changes each / loading one", times[1] / times[0], 3);
    }

    // Undo of one change: the entry found again by its values, the change made and saved, against
    // the save it makes.
    if (wanted("undo")) {
        Vault opened(vault->dir.path());
        if (!opened.readFirstLine()
            || opened.admit(QStringLiteral("bench master")) != Vault::Admission::Admitted
            || !opened.load())
            qFatal("cannot open the benchmark vault");
        // An edit near the end, taken back and made again: the lookup reads the whole list.
        const qsizetype row = opened.count() - 3;
        Entry current = opened.entryAt(row);
        Entry other = current;
        other.password += QStringLiteral("-edited");
        const auto times = interleaved(
            {
                { [&] {
                    if (opened.session().save(opened.MasterPassword(), opened.store())
                        != VaultSession::SaveResult::Saved)
                        std::abort();
                } },
                { [&] {
                    const qsizetype found = opened.store().indexOf(current);
                    EntryChange change = EntryChange::edit(int(found), other, int(found));
                    if (found < 0 || opened.apply(change) != Vault::SaveResult::Saved)
                        std::abort();
                    std::swap(current, other);
                } },
            },
            repetitions * 5);
        report("undo of one change / the save it makes", times[1] / times[0], 1.5);
    }

    // One keystroke in the find bar at 100,000 entries, to the filter's new row set, against a
    // plain loop of QString::contains over the user names and locations.
    if (wanted("find")) {
        const QList<Entry> entries = benchEntries(small ? 1000 : 100000);
        EntryListModel model;
        model.appendEntries(entries);
        EntryFilter filter(&model);
        const QStringList typed = { QStringLiteral("ab"), QStringLiteral("cd") };
        int round = 0;
        qsizetype found = 0;
        const auto times
            = interleaved({ { [&] {
                                const QString &text = typed[round % 2];
                                for (const Entry &entry : entries)
                                    found += entry.username.contains(text, Qt::CaseInsensitive)
                                        || entry.location.contains(text, Qt::CaseInsensitive);
                            } },
                            { [&] {
                                 filter.setText(typed[round % 2]);
                                 found += filter.rowCount();
                             },
                              [&] { ++round; } } },
                          repetitions * 3);
        report("a keystroke in the find bar / QString::contains over the strings",
               times[1] / times[0], 2);
        if (found < 0)
            std::abort();
    }
    // At a million entries: a new text against one memmem pass over the same folded bytes, and a
    // letter added to a text, which looks only among the rows that held it.
    if (wanted("find") && !small) {
        EntryListModel model;
        model.appendEntries(benchEntries(1000000));
        EntryFilter filter(&model);
        filter.setText(QStringLiteral("x"));
        const FoldedIndex index(model.store());
        const QByteArrayView names = index.names();
        // Texts of two letters, none a part of the one before: each is a new search.
        const QStringList fresh = { u"ab"_qs, u"cd"_qs, u"ef"_qs, u"gh"_qs };
        int round = 0;
        size_t found = 0;
        const auto times = interleaved(
            { { [&] {
                  const QByteArray needle = fresh[round % 4].toLatin1();
                  const char *p = names.data();
                  const char *end = p + names.size();
                  while (const void *at
                         = memmem(p, size_t(end - p), needle.constData(), size_t(needle.size()))) {
                      ++found;
                      p = static_cast<const char *>(at) + 1;
                  }
              } },
              { [&] {
                   filter.setText(fresh[round % 4]);
                   found += size_t(filter.rowCount());
               },
                [&] { ++round; } } },
            repetitions * 3);
        report("a new text in the find bar, 1,000,000 entries / memmem over the folded bytes",
               times[1] / times[0], 1.2);
        // The first letter untimed, then the second.
        const QStringList letters = { u"e"_qs, u"q"_qs, u"w"_qs, u"t"_qs };
        const QStringList second = { u"er"_qs, u"qu"_qs, u"wa"_qs, u"th"_qs };
        const auto growing = interleaved({ { [&] {
                                                filter.setText(second[round % 4]);
                                                found += size_t(filter.rowCount());
                                            },
                                             [&] {
                                                 ++round;
                                                 filter.setText(letters[round % 4]);
                                             } } },
                                         repetitions * 3);
        report("a second letter in the find bar, 1,000,000 entries", growing[0], 16, " ms");
        if (found == 0)
            std::abort();
    }

    // The password report's window, from its opening until every estimate is in: the first
    // opening of the session, with the longest the window's thread then waited between two
    // looks at its events, and an opening again, from the estimates kept, against decoding.
    if (wanted("report")) {
        Vault opened(vault->dir.path());
        if (!opened.readFirstLine()
            || opened.admit(QStringLiteral("bench master")) != Vault::Admission::Admitted
            || !opened.load())
            qFatal("cannot open the benchmark vault");
        const auto openReport = [&opened](double *longestWait) {
            QElapsedTimer sinceOpening;
            sinceOpening.start();
            frmReport window(opened, [](int) {});
            window.show();
            QElapsedTimer sinceLook;
            sinceLook.start();
            double longest = 0;
            // The window's thread looks at its events every millisecond it is free to.
            QTimer look;
            look.setTimerType(Qt::PreciseTimer);
            QObject::connect(&look, &QTimer::timeout, [&] {
                longest = std::max(longest, sinceLook.nsecsElapsed() / 1e6);
                sinceLook.start();
            });
            look.start(1);
            QEventLoop loop;
            QObject::connect(&window, &frmReport::completed, &loop, &QEventLoop::quit);
            if (!window.isComplete())
                loop.exec();
            if (longestWait)
                *longestWait = longest;
            return sinceOpening.nsecsElapsed() / 1e6;
        };
        std::vector<double> first, waits;
        for (int round = 0; round < (small ? 1 : 3); ++round) {
            opened.strengthCache().wipe();
            double longest = 0;
            first.push_back(openReport(&longest));
            waits.push_back(longest);
        }
        const auto times = interleaved({
            { [&] {
                EntryStore store;
                QString firstLine;
                size_t hash = 0;
                if (EntryStore::readFile(vault->vault, &store, &firstLine, &hash)
                    != EntryStore::ReadResult::Read)
                    std::abort();
            } },
            { [&] { openReport(nullptr); } },
        });
        figure("the password report, first opening in the session", median(first), "ms");
        report("the longest the window waits while the report fills (one frame: 16.7 ms)",
               median(waits), 16.7, " ms");
        report("the password report opened again / decoding the vault", times[1] / times[0], 3);
    }

    // Unlocking a sealed vault with the default parameters: deriving the key and opening the seal.
    if (wanted("seal") && !small) {
        QTemporaryDir folder;
        QFile::copy(vault->vault, VaultFile(folder.path()).path());
        VaultSession sealer(folder.path());
        if (!sealer.sealFile(QStringLiteral("bench master")))
            qFatal("cannot seal the benchmark vault");
        std::vector<double> unlocks;
        for (int round = 0; round < 3; ++round) {
            VaultSession session(folder.path());
            QElapsedTimer timer;
            timer.start();
            if (session.unseal(QStringLiteral("bench master"))
                != VaultSession::UnsealResult::Opened)
                qFatal("the sealed vault did not open");
            unlocks.push_back(timer.nsecsElapsed() / 1e6);
        }
        figure("unlock a sealed vault (Argon2id, 3 passes, 256 MiB)", median(unlocks), "ms");
    }

    // Memory: the decoded entries, what the list adds above them, and the whole program.
    if (wanted("memory")) {
        const double fileSize = double(QFileInfo(vault->vault).size());
        Vault opened(vault->dir.path());
        if (!opened.readFirstLine()
            || opened.admit(QStringLiteral("bench master")) != Vault::Admission::Admitted
            || !opened.load())
            qFatal("cannot open the benchmark vault");
        report("memory of the decoded entries / the file", opened.store().memoryUse() / fileSize,
               1.5);
        const size_t start = heapInUse();
        EntryListView list;
        list.resize(600, 300);
        list.entryModel()->follow(opened);
        list.entryModel()->setSortState(true, 0, Qt::AscendingOrder);
        report("memory the list adds above the decoded entries",
               (heapInUse() - start) / (1024.0 * 1024.0), 5, " MiB");
        figure("the vault file, per entry", fileSize / count, "bytes");
        if (!small) {
            const auto million = vaultWith(1000000);
            std::vector<double> large, none;
            for (int round = 0; round < 3; ++round) {
                large.push_back(startupFigure(startup, million->dir.path(),
                                              QStringLiteral("--print-peak-kib")));
                none.push_back(
                    startupFigure(startup, empty->dir.path(), QStringLiteral("--print-peak-kib")));
            }
            figure("peak memory of the program at 1,000,000 entries", median(large) / 1024, "MiB");
            figure("peak memory of the program at 0 entries", median(none) / 1024, "MiB");
            report("peak memory at 1,000,000 entries above 0 entries / the file",
                   (median(large) - median(none)) * 1024 / double(QFileInfo(million->vault).size()),
                   2);
        }
        // Locked, the entries' memory is given back: what stays is what any start has.
        std::vector<double> locked, emptyStart;
        for (int round = 0; round < (small ? 1 : 3); ++round) {
            locked.push_back(startupFigure(startup, vault->dir.path(),
                                           QStringLiteral("--print-locked-rss-kib")));
            emptyStart.push_back(
                startupFigure(startup, empty->dir.path(), QStringLiteral("--print-rss-kib")));
        }
        report("resident memory after Lock above an empty vault's start",
               (median(locked) - median(emptyStart)) / 1024, 5, " MiB");
    }

    // Auto-Type of a 20-character password into another program's window, from the shortcut to
    // the last key's arrival, against the pauses between its keys alone (the default 10 ms).
    if (wanted("autotype")) {
        if (qEnvironmentVariableIsEmpty("DISPLAY")
            || qEnvironmentVariable("QT_QPA_PLATFORM") == u"offscreen") {
            std::printf("  (Auto-Type needs an X display: not measured here)\n");
        } else {
            const Entry login { u"user"_qs, u"k7#Qm2!vX9@pL4$wR8zT"_qs,
                                u"https://login.example.com"_qs };
            QList<Entry> entries = benchEntries(count);
            entries.append(login);
            ServingWindow serving(startup, entries, u"login.example.com"_qs);
            const double typed = autoTypeMilliseconds(
                QDir(bin).filePath(QStringLiteral("bench_typingtarget")),
                QStringLiteral("Sign in - login.example.com"), small ? 1 : repetitions);
            const double keys = double(login.username.size() + login.password.size() + 2);
            figure("Auto-Type of a 20-character password, from the shortcut to the last key", typed,
                   "ms");
            report("Auto-Type from the shortcut to the last key / its key delays alone",
                   typed / ((keys - 1) * 10), 1.2);
        }
    }
    // Wake-ups of the idle window, counted from outside over a minute, at the start's gate, locked
    // and unlocked, each against the same program with every timer stopped. The six run at once,
    // each with a vault and folders of its own and on an X server of its own, so that each has
    // the keyboard's focus, as the window a user left would.
    if (wanted("idle")) {
        const QStringList states = { u"--at-gate"_qs, u"--locked"_qs, QString() };
        std::vector<std::unique_ptr<QTemporaryDir>> homes;
        std::vector<std::unique_ptr<QProcess>> programs;
        // Servers whose number no other server holds; each run in a process group of its own, so
        // that a run that fails ends its server and program with it.
        int server = 180;
        const auto freeServer = [&server] {
            while (QFile::exists(u"/tmp/.X%1-lock"_qs.arg(server)))
                ++server;
            return server++;
        };
        const auto endAll = [&programs] {
            for (const auto &program : programs) {
                if (program->processId() > 0)
                    ::kill(-pid_t(program->processId()), SIGTERM);
                program->waitForFinished();
            }
        };
        for (const QString &state : states) {
            for (const bool withoutTimers : { false, true }) {
                auto &home = homes.emplace_back(std::make_unique<QTemporaryDir>());
                for (const char *folder : { "run", "config", "data" })
                    QDir(home->path()).mkpath(QLatin1StringView(folder));
                QFile::setPermissions(home->filePath(u"run"_qs),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QFile::copy(vault->vault, VaultFile(home->path()).path());
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                environment.insert(u"XDG_RUNTIME_DIR"_qs, home->filePath(u"run"_qs));
                environment.insert(u"XDG_CONFIG_HOME"_qs, home->filePath(u"config"_qs));
                environment.insert(u"XDG_DATA_HOME"_qs, home->filePath(u"data"_qs));
                environment.remove(u"WAYLAND_DISPLAY"_qs);
                QStringList arguments = { u"-n"_qs,    QString::number(freeServer()),
                                          u"-s"_qs,    u"-screen 0 1280x1024x24"_qs,
                                          startup,     home->path(),
                                          u"--idle"_qs };
                if (!state.isEmpty())
                    arguments += state;
                if (withoutTimers)
                    arguments += u"--without-timers"_qs;
                auto &program = programs.emplace_back(std::make_unique<QProcess>());
                program->setProcessEnvironment(environment);
                program->setChildProcessModifier([] { ::setpgid(0, 0); });
                program->start(u"xvfb-run"_qs, arguments);
            }
        }
        std::vector<qint64> ids;
        for (const auto &program : programs) {
            QByteArray said;
            while (!said.contains('\n') && program->waitForReadyRead(120000))
                said += program->readAllStandardOutput();
            if (!said.startsWith("ready ")) {
                endAll();
                qFatal("an idle window did not get ready");
            }
            ids.push_back(said.mid(6).trimmed().toLongLong());
        }
        std::vector<QHash<QString, long long>> before;
        for (const qint64 id : ids)
            before.push_back(wakeUps(id));
        const int seconds = small ? 2 : 60;
        QThread::sleep(seconds);
        std::vector<double> perMinute;
        for (size_t i = 0; i < programs.size(); ++i) {
            perMinute.push_back(double(wakeUpsSince(before[i], wakeUps(ids[i]))) * 60 / seconds);
            // The program ends, then xvfb-run takes its server down.
            ::kill(pid_t(ids[i]), SIGTERM);
            programs[i]->waitForFinished();
        }
        const char *const names[] = { "at the start's gate", "locked", "unlocked" };
        for (size_t i = 0; i < 3; ++i) {
            const QByteArray what = QByteArray("wake-ups a minute, idle ") + names[i];
            figure(what.constData(), perMinute[2 * i], "");
            report(QByteArray(what + ", above the program without timers").constData(),
                   perMinute[2 * i] - perMinute[2 * i + 1], 0, "");
        }
    }
    return small || allPassed ? 0 : 1;
}
