#!/usr/bin/zsh -f
# Completes a partial command line the way zsh does when Tab is pressed: an interactive zsh on a
# pseudo-terminal, with its completion system and the completion file given, is sent the line
# and a Tab. Prints the matches it offered, one a line; exits 2 when it offered none in time.
#
# Usage: zsh_completes.zsh COMPLETION_FILE 'PARTIAL LINE' [PATH_FOR_PROGRAMS]
zmodload zsh/zpty || exit 3
folder=$(mktemp -d) || exit 3
trap 'zpty -d shell 2>/dev/null; rm -rf $folder' EXIT
cp $1 $folder/_corvelle-cli
matches=$folder/matches
zpty shell env PATH=${3:+$3:}$PATH HOME=$folder zsh -f -i
zpty -w shell "PS1=''; fpath=($folder \$fpath); autoload -U compinit; compinit -u -D"
# Every match zsh takes is written down as it is added; what is shown on the terminal is not
# parsed.
zpty -w shell "compadd() { local -a found; builtin compadd -O found \"\$@\"; \
print -rl -- \$found >> $matches; builtin compadd \"\$@\" }"
# Quoted so that the line's echo does not read as the answer.
zpty -w shell "print re''ady"
zpty -r shell line '*ready*'
zpty -w -n shell "$2"$'\t'
for i in {1..100}; do
    [[ -s $matches ]] && break
    sleep 0.05
done
sleep 0.3
[[ -s $matches ]] || exit 2
sort -u $matches
