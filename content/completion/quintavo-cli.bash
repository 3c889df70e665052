# bash completion for quintavo-cli: its commands, their options, the values
# of options that take a fixed set, and pattern names.
#
# Pattern names come from the program being completed (`list --names`), so
# they follow the installed catalogue. They hold spaces and other characters
# the shell splits on; readline's filename quoting escapes them, or closes the
# quote the user opened.

_quintavo_cli_options() {
    case $1 in
        list) echo "--genre --names" ;;
        show) echo "--left-handed" ;;
        export) echo "--tempo --no-count-in --fill --bars -o --accent --subdivision --click-sound --click-level --gap --random-mute --silent-band" ;;
        render) echo "--tempo --no-count-in --fill --bars --minutes -o --accent --subdivision --click-sound --click-level --gap --random-mute --silent-band" ;;
        play) echo "--tempo --no-count-in --fill --bars --minutes --mute --audio-driver --audio-device --accent --subdivision --click-sound --click-level --gap --random-mute --silent-band" ;;
        score) echo "--performance --performance-audio --pad --by-band --tempo --no-count-in --window --latency --velocity-thresholds --json" ;;
        import) echo "--name --grid" ;;
        journal) echo "--days --csv" ;;
    esac
}

_quintavo_cli() {
    local program=$1 cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="summary list show export render play devices score journal grooves import help"
    local shared="--verbose --version --help"
    COMPREPLY=()

    # Bash splits "--tempo=9" at "=": the word before the value is "=", and
    # the option the one before that.
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    case $prev in
        -o | --performance | --performance-audio)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
        --audio-driver)
            mapfile -t COMPREPLY < <(compgen -W "pulseaudio jack alsa sdl2 file" -- "$cur")
            return
            ;;
        --mute)
            # A comma-separated list: complete its last item.
            local done=${cur%"${cur##*,}"}
            mapfile -t COMPREPLY < <(compgen -P "$done" -W "lh lf rf rh metronome bass" -- "${cur##*,}")
            compopt -o nospace 2>/dev/null
            return
            ;;
        --subdivision)
            mapfile -t COMPREPLY < <(compgen -W "quarter eighths triplets sixteenths groups" -- "$cur")
            return
            ;;
        --click-sound)
            mapfile -t COMPREPLY < <(compgen -W "click woodblock cowbell hihat count" -- "$cur")
            return
            ;;
        --grid)
            mapfile -t COMPREPLY < <(compgen -W "8 12 16 24 32 64" -- "$cur")
            return
            ;;
        --tempo | --fill | --bars | --minutes | --window | --latency | --days | --genre | --audio-device | \
            --click-level | --gap | --random-mute | --velocity-thresholds | --name)
            return
            ;;
    esac

    # The command is the first word after the program that is not an option;
    # the pattern is the first word after it that is no option or value.
    local command= position=0 i
    for ((i = 1; i < COMP_CWORD; i++)); do
        local word=${COMP_WORDS[i]}
        if [[ -z $command ]]; then
            [[ $word != -* ]] && command=$word
            continue
        fi
        case $word in
            -o | --*) ;;
            *)
                # A word after an option that takes a value is that value.
                case ${COMP_WORDS[i - 1]} in
                    -o | --tempo | --fill | --bars | --minutes | --mute | --audio-driver | --audio-device | \
                        --genre | --days | --performance | --performance-audio | --window | --latency | \
                        --velocity-thresholds | --subdivision | --click-sound | --click-level | --gap | \
                        --random-mute | --name | --grid | =) ;;
                    *) ((position++)) ;;
                esac
                ;;
        esac
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$shared" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        fi
        return
    fi

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_quintavo_cli_options "$command") --verbose" -- "$cur")
        return
    fi

    case $command in
        show | export | render | play | score)
            ((position == 0)) || return
            _quintavo_cli_patterns "$program" "$cur"
            ;;
        import)
            ((position == 0)) || return
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
    esac
}

# Offers the names that begin with what is typed, read without its quoting.
_quintavo_cli_patterns() {
    local program=$1 typed=$2
    case $typed in
        \"*) typed=${typed#\"} ;;
        \'*) typed=${typed#\'} ;;
        *) typed=${typed//\\/} ;;
    esac
    local name
    while IFS= read -r name; do
        [[ $name == "$typed"* ]] && COMPREPLY+=("$name")
    done < <("$program" list --names 2>/dev/null)
    # Readline quotes what it inserts as it quotes a file name.
    compopt -o filenames 2>/dev/null
}

complete -F _quintavo_cli quintavo-cli
