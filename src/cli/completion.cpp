/*
 * Builds shell completion scripts for bash, zsh and fish from the commands' own help rather than
 * from a separate list. commandWords() runs each command's describe() on a fresh parser and reads
 * the long options and arguments back out of Qt's help text with two regular expressions. It then
 * attaches the choice words each command offered through Companion::choices(). Each shell writer
 * turns that list into a script: a fixed preamble of shell functions that skip a leading --vault
 * PATH and count positional arguments, then one case per command. BACKUP arguments are completed
 * at completion time by running corvelle-cli --backup-names with the same --vault choice, and FILE
 * and BACKUP arguments also offer file names.
 */
#include "cli/commands.h"
#include "cli/companion.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

// An option or an argument as a command's help names it, with the words it takes where it takes
// one of a few.
struct Word
{
    QString name; // "--format", or an argument's value name ("FIELD")
    // For options, whether the help shows a <VALUE> after the name. Arguments are always stored as
    // taking one.
    bool takesValue = false;
    // Empty when the help offers no fixed words; the value is then free text, or a file for FILE
    // and BACKUP.
    QStringList choices;
};

// What a command's help names: its long options and its arguments.
struct CommandWords
{
    QString name;
    QString summary;
    // Only long names are kept; the regular expression drops short aliases such as -h.
    QList<Word> options;
    QList<Word> arguments;
};

bool isFile(const Word &argument)
{
    // BACKUP counts as a file, so every shell also offers paths where a backup's name is wanted.
    return argument.name == u"FILE" || argument.name == u"BACKUP";
}

QList<CommandWords> commandWords()
{
    QList<CommandWords> all;
    // Matches lines such as "  -f, --format <FORMAT>  …", capturing "--format" and "FORMAT". A
    // value name that is not all capitals is not captured, and its option is then taken to take no
    // value.
    static const QRegularExpression option(
        QStringLiteral("^\\s+(?:-\\w, )?(--[a-z][a-z-]*)(?: <([A-Z]+)>)?"),
        QRegularExpression::MultilineOption);
    // An argument line starts with a capital and holds only letters and dots up to the first
    // blank, as in "  FIELD  the field to show".
    static const QRegularExpression argument(QStringLiteral("^\\s+([A-Z][A-Z.a-z]*)\\s"),
                                             QRegularExpression::MultilineOption);
    for (const CompanionCommand &command : companionCommands()) {
        QCommandLineParser parser;
        // The help option is added as runCommand() adds it, so the help text read here matches
        // what users see.
        parser.addOption(QCommandLineOption({ u"h"_qs, u"help"_qs }, u"Show this help."_qs));
        // The choices are shared and static, so they are cleared before each describe() and copied
        // at once; otherwise one command's words would leak into the next.
        Companion::choices().clear();
        command.describe(parser);
        const QHash<QString, QStringList> choices = Companion::choices();
        const QString help = parser.helpText();
        CommandWords words {
            QString::fromLatin1(command.name), QString::fromLatin1(command.summary), {}, {}
        };
        const qsizetype optionsAt = help.indexOf(u"Options:");
        const qsizetype argumentsAt = help.indexOf(u"Arguments:");
        // The options section runs from "Options:" up to "Arguments:", or to the end when there
        // are no arguments, so argument lines are never read as options.
        const QString options = help.mid(optionsAt, argumentsAt < 0 ? -1 : argumentsAt - optionsAt);
        for (const QRegularExpressionMatch &match : option.globalMatch(options)) {
            const QString name = match.captured(1);
            // Choices are registered by the option's bare name: "--format" is looked up as
            // "format".
            words.options.append({ name, match.hasCaptured(2), choices.value(name.mid(2)) });
        }
        if (argumentsAt >= 0) {
            for (const QRegularExpressionMatch &match :
                 argument.globalMatch(help.mid(argumentsAt))) {
                const QString name = match.captured(1);
                // Arguments are looked up by their value name, e.g. "FIELD".
                words.arguments.append({ name, true, choices.value(name) });
            }
        }
        all.append(words);
    }
    return all;
}

QString quotedForShell(QString text)
{
    // Each embedded quote ends the quoting, adds an escaped quote and starts again: it's becomes
    // 'it'\''s'.
    return u'\'' + text.replace(u'\'', u"'\\''"_qs) + u'\'';
}

QStringList namesOf(const QList<Word> &words, bool takingValues)
{
    QStringList names;
    for (const Word &word : words) {
        // With takingValues true, this gives the options whose next word is a value, which the
        // argument counters must skip.
        if (word.takesValue == takingValues)
            names.append(word.name);
    }
    return names;
}

QString bash(const QList<CommandWords> &commands)
{
    QStringList names;
    for (const CommandWords &command : commands)
        names.append(command.name);
    // The counter walks the words from the command's first argument up to the current one. After
    // an option named in $1 it skips one extra word. For "show --format json ▮", --format skips
    // json and the result is 0. The --vault branch drops words 1 and 2 and lowers COMP_CWORD by 2,
    // so the rest sees the command at index 1, while vault keeps the pair for --backup-names.
    QString script
        = u"# bash completion for corvelle-cli; made by corvelle-cli --completion bash\n"
          "\n"
          "# Which argument the word being completed is (0 for the first), given the options that\n"
          "# take a value.\n"
          "_corvelle_cli_argument()\n{\n"
          "    local i word n=0\n"
          "    for (( i = 2; i < COMP_CWORD; i++ )); do\n"
          "        word=${COMP_WORDS[i]}\n"
          "        if [[ \" $1 \" == *\" $word \"* ]]; then\n"
          "            (( i++ ))\n"
          "        elif [[ $word != -* ]]; then\n"
          "            (( n++ ))\n"
          "        fi\n"
          "    done\n"
          "    echo $n\n"
          "}\n"
          "\n"
          "_corvelle_cli()\n{\n"
          "    local current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD-1]}\n"
          "    local -a vault=()\n"
          "    # --vault PATH before the command: its path is a file; the rest as without it.\n"
          "    if [[ ${COMP_WORDS[1]} == --vault ]]; then\n"
          "        if (( COMP_CWORD == 2 )); then\n"
          "            COMPREPLY=( $(compgen -f -- \"$current\") )\n"
          "            return\n"
          "        fi\n"
          "        vault=(--vault \"${COMP_WORDS[2]}\")\n"
          "        COMP_WORDS=(\"${COMP_WORDS[0]}\" \"${COMP_WORDS[@]:3}\")\n"
          "        (( COMP_CWORD -= 2 ))\n"
          "    fi\n"
          "    if (( COMP_CWORD == 1 )); then\n"
          "        COMPREPLY=( $(compgen -W \""_qs
        + names.join(u' ')
        + u" --help --version\" -- \"$current\") )\n"
          "        (( ${#vault[@]} )) || COMPREPLY+=( $(compgen -W --vault -- \"$current\") )\n"
          "        return\n"
          "    fi\n"
          "    case ${COMP_WORDS[1]} in\n"_qs;
    // Each command becomes one case of the outer switch on the command's name.
    for (const CommandWords &command : commands) {
        script += u"        " + command.name + u")\n";
        // The value of an option that takes one: its words, or nothing to offer.
        QString values;
        for (const Word &option : command.options) {
            if (!option.takesValue)
                continue;
            // Every value option returns after its words, or with nothing offered, so an option's
            // value is never completed as one of the command's arguments.
            values += u"                " + option.name + u") "
                + (option.choices.isEmpty() ? QString()
                                            : u"COMPREPLY=( $(compgen -W \""
                           + option.choices.join(u' ') + u"\" -- \"$current\") ); ")
                + u"return ;;\n";
        }
        if (!values.isEmpty())
            script += u"            case $previous in\n" + values + u"            esac\n";
        QStringList optionNames;
        for (const Word &option : command.options)
            optionNames.append(option.name);
        // A word starting with "-" is offered all of the command's long options, those taking
        // values included.
        script += u"            if [[ $current == -* ]]; then\n"
                  "                COMPREPLY=( $(compgen -W \""_qs
            + optionNames.join(u' ')
            + u"\" -- \"$current\") )\n"
              "                return\n"
              "            fi\n"_qs;
        QString arguments;
        for (qsizetype i = 0; i < command.arguments.size(); ++i) {
            const Word &argument = command.arguments[i];
            QString reply;
            // Arguments with neither choices nor a file name get no case entry, so nothing is
            // offered for them.
            if (!argument.choices.isEmpty())
                reply = u"$(compgen -W \"" + argument.choices.join(u' ') + u"\" -- \"$current\")";
            else if (argument.name == u"BACKUP")
                reply = u"$(compgen -W \"$(corvelle-cli \"${vault[@]}\" --backup-names "
                        "2>/dev/null)\" -- \"$current\") $(compgen -f -- \"$current\")"_qs;
            else if (isFile(argument))
                reply = u"$(compgen -f -- \"$current\")"_qs;
            if (!reply.isEmpty())
                arguments += u"                " + QString::number(i) + u") COMPREPLY=( " + reply
                    + u" ) ;;\n";
        }
        if (!arguments.isEmpty())
            script += u"            case $(_corvelle_cli_argument \""
                + namesOf(command.options, true).join(u' ') + u"\") in\n" + arguments
                + u"            esac\n";
        script += u"            ;;\n"_qs;
    }
    // -o filenames makes bash treat the replies as file names when it quotes and marks them.
    script += u"    esac\n}\ncomplete -o filenames -F _corvelle_cli corvelle-cli\n"_qs;
    return script;
}

QString zsh(const QList<CommandWords> &commands)
{
    // In zsh, a function's local variables are seen by the functions it calls, so the backups
    // helper uses the vault array set in _corvelle_cli. Each command is given as "name:summary"
    // for _describe.
    QString script = u"#compdef corvelle-cli\n"
                     "# zsh completion for corvelle-cli; made by corvelle-cli --completion zsh\n"
                     "_corvelle_cli_backups() {\n"
                     "  local -a names\n"
                     "  names=(${(f)\"$(corvelle-cli $vault --backup-names 2>/dev/null)\"})\n"
                     "  compadd -a names\n"
                     "  _files\n"
                     "}\n"
                     "_corvelle_cli() {\n"
                     "  local -a commands\n"
                     "  commands=(\n"_qs;
    for (const CommandWords &command : commands)
        script += u"    " + quotedForShell(command.name + u':' + command.summary) + u'\n';
    // Removing words 2 and 3 and lowering CURRENT by 2 lets a leading --vault PATH be ignored. The
    // later shift makes the command words[1], as _arguments expects.
    script += u"  )\n"
              "  local -a vault\n"
              "  # --vault PATH before the command: its path is a file; the rest as without it.\n"
              "  if [[ $words[2] == --vault ]]; then\n"
              "    if (( CURRENT == 3 )); then\n"
              "      _files\n"
              "      return\n"
              "    fi\n"
              "    vault=(--vault $words[3])\n"
              "    words[2,3]=()\n"
              "    (( CURRENT -= 2 ))\n"
              "  fi\n"
              "  if (( CURRENT == 2 )); then\n"
              "    _describe -t commands 'corvelle-cli command' commands\n"
              "    (( $#vault )) || compadd -- --vault\n"
              "    return\n"
              "  fi\n"
              "  # The command's own words, as _arguments expects them: the command first.\n"
              "  local command=$words[2]\n"
              "  shift words\n"
              "  (( CURRENT-- ))\n"
              "  case $command in\n"_qs;
    for (const CommandWords &command : commands) {
        script += u"    " + command.name + u")\n      _arguments";
        for (const Word &option : command.options) {
            QString described = option.name;
            // A value option becomes "--format:format:(a b)". Without choices its action is a
            // single blank, which offers nothing.
            if (option.takesValue)
                described += u':' + option.name.mid(2) + u':'
                    + (option.choices.isEmpty() ? u" "_qs
                                                : u'(' + option.choices.join(u' ') + u')');
            script += u' ' + quotedForShell(described);
        }
        for (qsizetype i = 0; i < command.arguments.size(); ++i) {
            const Word &argument = command.arguments[i];
            const QString action = !argument.choices.isEmpty()
                ? u'(' + argument.choices.join(u' ') + u')'
                : argument.name == u"BACKUP" ? u"_corvelle_cli_backups"_qs
                : isFile(argument)           ? u"_files"_qs
                                             : u" "_qs;
            // _arguments counts positional arguments from 1, unlike the 0-based index used for
            // bash and fish, hence i + 1.
            script += u' '
                + quotedForShell(QString::number(i + 1) + u':' + argument.name.toLower() + u':'
                                 + action);
        }
        script += u" ;;\n";
    }
    // Calling the function at the end makes it run when zsh loads the file for a completion.
    script += u"  esac\n}\n_corvelle_cli \"$@\"\n"_qs;
    return script;
}

QString fish(const QList<CommandWords> &commands)
{
    // "complete -f" turns file names off for the whole program, so files appear only where a line
    // below adds -F. The argument counter skips the word after any option named among its extra
    // arguments, as the bash one does. --vault is offered only as the first word.
    QString script
        = u"# fish completion for corvelle-cli; made by corvelle-cli --completion fish\n"
          "complete -c corvelle-cli -f\n"
          "# Whether the command is still to come: nothing yet, or only --vault PATH.\n"
          "function __corvelle_cli_needs_command\n"
          "    set -l words (commandline -opc)\n"
          "    test (count $words) = 1; or begin; test (count $words) = 3; and test $words[2] = "
          "--vault; end\n"
          "end\n"
          "# The words after the command's name, --vault PATH before it left out.\n"
          "function __corvelle_cli_rest\n"
          "    set -l words (commandline -opc)\n"
          "    if test (count $words) -ge 2; and test $words[2] = --vault\n"
          "        set words $words[1] $words[4..-1]\n"
          "    end\n"
          "    string join \\n -- $words[3..-1]\n"
          "end\n"
          "# --vault and its path, to hand on to the companion when it lists the backups.\n"
          "function __corvelle_cli_vault\n"
          "    set -l words (commandline -opc)\n"
          "    if test (count $words) -ge 3; and test $words[2] = --vault\n"
          "        printf '%s\\n' --vault $words[3]\n"
          "    end\n"
          "end\n"
          "complete -c corvelle-cli -n 'test (count (commandline -opc)) = 1' -l vault -r -F\n"
          "complete -c corvelle-cli -n __corvelle_cli_needs_command -l help\n"
          "complete -c corvelle-cli -n __corvelle_cli_needs_command -l version\n"
          "# Whether the word being completed is the command's argument of that number (0 for\n"
          "# the first), given the options that take a value.\n"
          "function __corvelle_cli_argument -a wanted\n"
          "    set -l n 0\n"
          "    set -l skip 0\n"
          "    for word in (__corvelle_cli_rest)\n"
          "        if test $skip = 1\n"
          "            set skip 0\n"
          "        else if contains -- $word $argv[2..-1]\n"
          "            set skip 1\n"
          "        else if not string match -q -- '-*' $word\n"
          "            set n (math $n + 1)\n"
          "        end\n"
          "    end\n"
          "    test $n = $wanted\n"
          "end\n"_qs;
    for (const CommandWords &command : commands) {
        // Command names are offered only while no command has been typed, even after --vault PATH.
        script += u"complete -c corvelle-cli -n __corvelle_cli_needs_command -a " + command.name
            + u" -d " + quotedForShell(command.summary) + u'\n';
        // __fish_seen_subcommand_from holds once the command's name appears anywhere on the line.
        const QString when = u"'__fish_seen_subcommand_from " + command.name + u"'";
        for (const Word &option : command.options) {
            script += u"complete -c corvelle-cli -n " + when + u" -l " + option.name.mid(2);
            if (!option.choices.isEmpty())
                script += u" -x -a " + quotedForShell(option.choices.join(u' '));
            else if (option.takesValue)
                script += u" -r"_qs;
            script += u'\n';
        }
        const QString valueOptions = namesOf(command.options, true).join(u' ');
        for (qsizetype i = 0; i < command.arguments.size(); ++i) {
            const Word &argument = command.arguments[i];
            // Each argument's condition passes the value-taking options, so their values are not
            // counted as arguments.
            const QString at = u"'__fish_seen_subcommand_from " + command.name
                + u"; and __corvelle_cli_argument " + QString::number(i) + u' ' + valueOptions
                + u"'";
            if (!argument.choices.isEmpty())
                script += u"complete -c corvelle-cli -n " + at + u" -a "
                    + quotedForShell(argument.choices.join(u' ')) + u'\n';
            else if (argument.name == u"BACKUP")
                script += u"complete -c corvelle-cli -n " + at
                    + u" -F -a '(corvelle-cli (__corvelle_cli_vault) --backup-names "
                      u"2>/dev/null)'\n";
            else if (isFile(argument))
                script += u"complete -c corvelle-cli -n " + at + u" -F\n";
        }
    }
    return script;
}

} // namespace

QString Companion::completion(const QString &shell)
{
    // The word list is built once per call, before the shell is checked.
    const QList<CommandWords> commands = commandWords();
    if (shell == u"bash")
        return bash(commands);
    if (shell == u"zsh")
        return zsh(commands);
    if (shell == u"fish")
        return fish(commands);
    // Empty for any other shell, which runCommand() reports as bad usage.
    return {};
}
