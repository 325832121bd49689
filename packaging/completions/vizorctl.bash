# bash completion for vizorctl. The commands and the mouse's edits are read from the program's own
# help texts, so the completion never lists a command the installed vizorctl does not have.

_vizorctl_commands() {
    vizorctl --help 2>/dev/null | sed -n '/^commands:/,/^$/s/^  \([a-z][a-z-]*\).*/\1/p'
}

_vizorctl_mouse_edits() {
    vizorctl mouse 2>&1 | sed -n -e 's/^ *\(usage: \)\{0,1\}vizorctl mouse \([a-z][a-z-]*\).*/\2/p' \
        -e '/^settings:/,/^$/s/^  \([a-z][a-z-]*\).*/\1/p'
}

_vizorctl() {
    local cur prev words cword
    _init_completion -n = || return

    case $cur in
        --simulate=*)
            local models=(mouse-cable mouse-receiver mousepad headset keyboard default)
            local list=${cur#--simulate=} prefix=
            [[ $list == *,* ]] && prefix=${list%,*},
            COMPREPLY=($(compgen -P "$prefix" -W "${models[*]}" -- "${list##*,}"))
            compopt -o nospace
            return ;;
        --sim-state=*)
            cur=${cur#--sim-state=}
            _filedir
            return ;;
        -*)
            COMPREPLY=($(compgen -W '--simulate --simulate= --sim-state= --json --help --version' -- "$cur"))
            [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
            return ;;
    esac

    # The command is the first word that is not an option.
    local i command=
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} != -* ]] && { command=${words[i]}; break; }
    done
    case $command in
        '') COMPREPLY=($(compgen -W "$(_vizorctl_commands)" -- "$cur")) ;;
        mouse)
            [[ $prev == mouse ]] && COMPREPLY=($(compgen -W "$(_vizorctl_mouse_edits)" -- "$cur")) ;;
        descriptor | replay) _filedir ;;
    esac
}
complete -F _vizorctl vizorctl
