# bash completion for charpic-cli: its options, and nothing for the text (which is no file).
#
# An option added to charpic-cli goes into one of the two lists below: _charpic_cli_valued
# for an option that takes a value (its value then gets no completion, or a case of its own
# in _charpic_cli), _charpic_cli_flags for one that takes none.

_charpic_cli_valued='-c --chars --panel-width'
_charpic_cli_flags='-v --vertical --exact --gbk -h --help -V --version'

_charpic_cli() {
    local cur prev words cword
    _init_completion -n = || return

    # After "--" every word is text.
    local i
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == -- ]] && return
    done

    # The value of an option given as the word before; none of today's values can be listed.
    local opt
    for opt in $_charpic_cli_valued; do
        [[ $prev == "$opt" ]] && return
    done

    case $cur in
        --*=*)
            return
            ;;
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
