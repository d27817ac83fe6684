# bash completion for charpic-cli: its options, and nothing for the text (which is no file).
#
# An option added to charpic-cli goes into one of the two lists below: _charpic_cli_valued
# for an option that takes a value (its value then gets no completion, or a case of its own
# in _charpic_cli_values), _charpic_cli_flags for one that takes none.

_charpic_cli_valued='-c --chars -w --width --blank --format --panel-width --font --size'
_charpic_cli_flags='-v --vertical -t --terminal --fragment --trim --exact --gbk -h --help -V --version'

# The values that can be listed for option $1: a format, for a width no limit and the
# common terminal's, the font families of the desktop, and some sizes.
_charpic_cli_values() {
    case $1 in
        --format) echo 'text html' ;;
        --font) fc-list : family 2>/dev/null | cut -d, -f1 | sort -u | sed 's/ /\\ /g' ;;
        --size) echo '12 16 24 32' ;;
        -w | --width) echo '0 80' ;;
    esac
}

_charpic_cli() {
    local cur prev words cword split
    # -s: "--format=ht" is the option --format and the value "ht".
    _init_completion -s || return

    # After "--" every word is text.
    local i
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == -- ]] && return
    done

    # The value of an option, given as the word before or after "=".
    local opt
    for opt in $_charpic_cli_valued; do
        if [[ $prev == "$opt" ]]; then
            COMPREPLY=($(compgen -W "$(_charpic_cli_values "$opt")" -- "$cur"))
            return
        fi
    done
    $split && return

    case $cur in
        -*)
            local names='' o
            for o in $_charpic_cli_valued; do
                if [[ $o == --* ]]; then names+=" $o="; else names+=" $o"; fi
            done
            for o in $_charpic_cli_flags; do
                names+=" $o"
            done
            COMPREPLY=($(compgen -W "$names --" -- "$cur"))
            [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
            ;;
    esac
} && complete -F _charpic_cli charpic-cli
