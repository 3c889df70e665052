# Prints, one a line, what zsh's completion offers for a command line:
#   zsh -f zsh-complete.zsh COMPLETION_FOLDER 'quintavo-cli show Cold'
# It types the line and a Tab into an interactive zsh on a pseudo-terminal,
# with compinit loading the completion from COMPLETION_FOLDER; compadd is
# wrapped to print the candidates, and the shell exits after one completion.
zmodload zsh/zpty
zpty z zsh -f -i
local init=$(mktemp)
cat > $init <<'INIT'
PROMPT=
autoload -Uz compinit
compinit -u -D
bindkey '^M' undefined
bindkey '^J' undefined
bindkey '^I' complete-word
null-line () { echo -E - $'\0' }
compprefuncs=( null-line )
comppostfuncs=( null-line exit )
zstyle ':completion:*' list-grouped false
zstyle ':completion:*' insert-tab false
compadd () {
    if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then
        builtin compadd "$@"
        return $?
    fi
    typeset -a __hits __dscr
    builtin compadd -A __hits -D __dscr "$@"
    local i
    for i in {1..$#__hits}; do
        echo -E - "$__hits[i]"
    done
}
echo ok
INIT
zpty -w z "fpath=(${(q)1} \$fpath); source ${(q)init}"
local line
repeat 4; do
    zpty -r z line
    [[ $line == ok* ]] && break
done
rm -f $init
zpty -w z "$2"$'\t'
integer between=0
while zpty -r z; do :; done | while IFS= read -r line; do
    if [[ $line == *$'\0\r' ]]; then
        (( between++ )) && return 0 || continue
    fi
    (( between )) && echo -E - "${line%$'\r'}"
done
