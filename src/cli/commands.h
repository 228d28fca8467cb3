#pragma once

#include <QString>

#include <span>

class Companion;
class QCommandLineParser;

// A command of corvelle-cli: its name and summary for the help, the options and arguments it
// takes, and what it does. Each is a file of its own under src/cli/, and named once, in the table
// that companionCommands() returns.
struct CompanionCommand
{
    const char *name;
    const char *arguments;
    const char *summary;
    // Adds the command's options and arguments, and more of its description where it needs it.
    void (*describe)(QCommandLineParser &parser);
    int (*run)(Companion &companion, QCommandLineParser &parser);
};

std::span<const CompanionCommand> companionCommands();
// What each exit status means, for every help text.
QString exitStatuses();

// The commands, each in the file of its name.
namespace CompanionCommands {

void describeList(QCommandLineParser &parser);
int ls(Companion &companion, QCommandLineParser &parser);
void describeFind(QCommandLineParser &parser);
int find(Companion &companion, QCommandLineParser &parser);
void describeShow(QCommandLineParser &parser);
int show(Companion &companion, QCommandLineParser &parser);
void describeClip(QCommandLineParser &parser);
int clip(Companion &companion, QCommandLineParser &parser);
void describeAdd(QCommandLineParser &parser);
int add(Companion &companion, QCommandLineParser &parser);
void describeEdit(QCommandLineParser &parser);
int edit(Companion &companion, QCommandLineParser &parser);
void describeRm(QCommandLineParser &parser);
int rm(Companion &companion, QCommandLineParser &parser);
void describeGenerate(QCommandLineParser &parser);
int generate(Companion &companion, QCommandLineParser &parser);
void describeExport(QCommandLineParser &parser);
int exportFile(Companion &companion, QCommandLineParser &parser);
void describeImport(QCommandLineParser &parser);
int importFile(Companion &companion, QCommandLineParser &parser);
// check, init and unseal take the master password only.
void describePasswordOnly(QCommandLineParser &parser);
int check(Companion &companion, QCommandLineParser &parser);
int init(Companion &companion, QCommandLineParser &parser);
void describeBackups(QCommandLineParser &parser);
int backups(Companion &companion, QCommandLineParser &parser);
void describeRestore(QCommandLineParser &parser);
int restore(Companion &companion, QCommandLineParser &parser);
void describeAudit(QCommandLineParser &parser);
int audit(Companion &companion, QCommandLineParser &parser);
void describeMerge(QCommandLineParser &parser);
int merge(Companion &companion, QCommandLineParser &parser);
void describeSeal(QCommandLineParser &parser);
int seal(Companion &companion, QCommandLineParser &parser);
int unseal(Companion &companion, QCommandLineParser &parser);
void describePasswd(QCommandLineParser &parser);
int passwd(Companion &companion, QCommandLineParser &parser);
// The vault in git: git itself in the vault's folder, the merge driver and diff text git runs,
// and sync.
void describeGit(QCommandLineParser &parser);
int git(Companion &companion, QCommandLineParser &parser);
// git with the arguments as given, past the companion's own option parsing.
int gitIn(Companion &companion, const QStringList &arguments);
void describeMergeDriver(QCommandLineParser &parser);
int mergeDriver(Companion &companion, QCommandLineParser &parser);
void describeDiffText(QCommandLineParser &parser);
int diffText(Companion &companion, QCommandLineParser &parser);
void describeSync(QCommandLineParser &parser);
int sync(Companion &companion, QCommandLineParser &parser);

} // namespace CompanionCommands
