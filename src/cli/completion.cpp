#include "cli/commands.h"
#include "cli/companion.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

// What a command's help names: its long options, and whether its argument is a file.
struct CommandWords
{
    QString name;
    QString summary;
    QStringList options;
    bool takesFile = false;
};

QList<CommandWords> commandWords()
{
    QList<CommandWords> all;
    static const QRegularExpression option(QStringLiteral("(--[a-z][a-z-]*)"));
    for (const CompanionCommand &command : companionCommands()) {
        QCommandLineParser parser;
        parser.addOption(QCommandLineOption({ u"h"_qs, u"help"_qs }, u"Show this help."_qs));
        command.describe(parser);
        const QString help = parser.helpText();
        CommandWords words {
            QString::fromLatin1(command.name), QString::fromLatin1(command.summary), {}, false
        };
        const QString options = help.mid(help.indexOf(u"Options:"));
        for (const QRegularExpressionMatch &match : option.globalMatch(options)) {
            if (!words.options.contains(match.captured(1)))
                words.options.append(match.captured(1));
        }
        const QString arguments = QString::fromLatin1(command.arguments);
        words.takesFile = arguments.contains(u"FILE") || arguments.contains(u"BACKUP");
        all.append(words);
    }
    return all;
}

QString quotedForShell(QString text)
{
    return u'\'' + text.replace(u'\'', u"'\\''"_qs) + u'\'';
}

QString bash(const QList<CommandWords> &commands)
{
    QStringList names;
    for (const CommandWords &command : commands)
        names.append(command.name);
    QString script = u"# bash completion for corvelle-cli; made by corvelle-cli --completion bash\n"
                     "_corvelle_cli()\n{\n"
                     "    local current=${COMP_WORDS[COMP_CWORD]}\n"
                     "    if (( COMP_CWORD == 1 )); then\n"
                     "        COMPREPLY=( $(compgen -W \""_qs
        + names.join(u' ')
        + u" --help --version\" -- \"$current\") )\n"
          "        return\n"
          "    fi\n"
          "    case ${COMP_WORDS[1]} in\n"_qs;
    for (const CommandWords &command : commands) {
        script += u"        " + command.name + u")\n";
        if (command.takesFile)
            script += u"            if [[ $current != -* ]]; then\n"
                      "                COMPREPLY=( $(compgen -f -- \"$current\") )\n"
                      "                return\n"
                      "            fi\n"_qs;
        script += u"            COMPREPLY=( $(compgen -W \"" + command.options.join(u' ')
            + u"\" -- \"$current\") )\n            ;;\n";
    }
    script += u"    esac\n}\ncomplete -o filenames -F _corvelle_cli corvelle-cli\n"_qs;
    return script;
}

QString zsh(const QList<CommandWords> &commands)
{
    QString script = u"#compdef corvelle-cli\n"
                     "# zsh completion for corvelle-cli; made by corvelle-cli --completion zsh\n"
                     "_corvelle_cli() {\n"
                     "  local -a commands\n"
                     "  commands=(\n"_qs;
    for (const CommandWords &command : commands)
        script += u"    " + quotedForShell(command.name + u':' + command.summary) + u'\n';
    script += u"  )\n"
              "  if (( CURRENT == 2 )); then\n"
              "    _describe -t commands 'corvelle-cli command' commands\n"
              "    return\n"
              "  fi\n"
              "  case $words[2] in\n"_qs;
    for (const CommandWords &command : commands) {
        script += u"    " + command.name + u")\n      _arguments";
        for (const QString &option : command.options)
            script += u' ' + quotedForShell(option);
        if (command.takesFile)
            script += u" '*:file:_files'";
        script += u" ;;\n";
    }
    script += u"  esac\n}\n_corvelle_cli \"$@\"\n"_qs;
    return script;
}

QString fish(const QList<CommandWords> &commands)
{
    QString script = u"# fish completion for corvelle-cli; made by corvelle-cli --completion fish\n"
                     "complete -c corvelle-cli -f\n"
                     "complete -c corvelle-cli -n __fish_use_subcommand -l help\n"
                     "complete -c corvelle-cli -n __fish_use_subcommand -l version\n"_qs;
    for (const CommandWords &command : commands) {
        script += u"complete -c corvelle-cli -n __fish_use_subcommand -a " + command.name + u" -d "
            + quotedForShell(command.summary) + u'\n';
        const QString when = u"'__fish_seen_subcommand_from " + command.name + u"'";
        for (const QString &option : command.options)
            script += u"complete -c corvelle-cli -n " + when + u" -l " + option.mid(2) + u'\n';
        if (command.takesFile)
            script += u"complete -c corvelle-cli -n " + when + u" -F\n";
    }
    return script;
}

} // namespace

QString Companion::completion(const QString &shell)
{
    const QList<CommandWords> commands = commandWords();
    if (shell == u"bash")
        return bash(commands);
    if (shell == u"zsh")
        return zsh(commands);
    if (shell == u"fish")
        return fish(commands);
    return {};
}
