#!/usr/bin/env bash
# The manual page and completions of charpic-cli that tools/optiondocs writes: an installation
# holds these very files, each shell reads its completion, the page renders without a warning,
# and the bash and fish completions offer an option's values.
#
# Usage: optiondocs_test.sh GENERATED_DIR BUILD_DIR [PREFIX]
#   GENERATED_DIR is where the build wrote them (man/, completion/). PREFIX is an installation
#   of BUILD_DIR; without it BUILD_DIR is installed into a temporary folder.
set -euo pipefail
generated=${1:?usage: optiondocs_test.sh GENERATED_DIR BUILD_DIR [PREFIX]}
build=${2:?usage: optiondocs_test.sh GENERATED_DIR BUILD_DIR [PREFIX]}
prefix=${3:-}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
if [ -z "$prefix" ]; then
  prefix=$(mktemp -d)
  trap 'rm -rf "$prefix"' EXIT
  "${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null
fi

bash_file=$generated/completion/charpic-cli.bash
zsh_file=$generated/completion/_charpic-cli
fish_file=$generated/completion/charpic-cli.fish
man_file=$generated/man/charpic-cli.1

# Installed file, then the generated one it must be.
pairs=(
  "share/bash-completion/completions/charpic-cli|$bash_file"
  "share/zsh/vendor-completions/_charpic-cli|$zsh_file"
  "share/fish/vendor_completions.d/charpic-cli.fish|$fish_file"
)
for pair in "${pairs[@]}"; do
  IFS='|' read -r installed made <<<"$pair"
  [ -f "$made" ] || fail "the build did not write $made"
  cmp -s "$prefix/$installed" "$made" || fail "installed $installed is not the build's $made"
done
zcat "$prefix/share/man/man1/charpic-cli.1.gz" | cmp -s - "$man_file" ||
  fail "installed charpic-cli.1.gz is not the build's $man_file"
echo "the installation holds the generated page and completions"

bash -n "$bash_file" || fail "bash cannot read $bash_file"
zsh -n "$zsh_file" || fail "zsh cannot read $zsh_file"
fish --no-config -n "$fish_file" || fail "fish cannot read $fish_file"
warnings=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z "$man_file" 2>&1)
[ -z "$warnings" ] || fail "groff warns about $man_file: $warnings"
grep -q '^@OPTIONS@' "$man_file" && fail "$man_file still holds the @OPTIONS@ line"
echo "bash, zsh and fish read their completions; the page renders cleanly"

# What bash's completion offers for a command line whose last word is being completed (the
# words as bash splits them, "=" a word of its own).
complete_bash() {
  bash --norc -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    shift
    compopt() { :; } # only a running completion may set its options
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_LINE=${COMP_LINE// = /=}
    COMP_POINT=${#COMP_LINE}
    _charpic_cli
    echo "${COMPREPLY[*]}"' - "$bash_file" charpic-cli "$@"
}
# The words after charpic-cli, then what must be offered.
cases=(
  "--format ''|text html"
  "--format = h|html"
  "-w ''|0 80"
  "--width = ''|0 80"
  "-c ''|"
  "--pan|--panel-width="
  "--fr|--fragment"
  "-V|-V"
  "-- --f|"
)
for row in "${cases[@]}"; do
  IFS='|' read -r words want <<<"$row"
  eval "args=($words)"
  got=$(complete_bash "${args[@]}")
  [ "$got" = "$want" ] || fail "bash completes 'charpic-cli $words' to '$got', want '$want'"
done
echo "bash completes ${#cases[@]} command lines as it should"

# --font offers what the installed charpic-cli --list-fonts lists, names only, and so no colour
# face (Debian's fonts-noto-color-emoji is one).
fonts=$(PATH="$prefix/bin:$PATH" complete_bash --font '')
want=$("$prefix/bin/charpic-cli" --list-fonts | cut -f1 | tr '\n' ' ')
[ -n "$fonts" ] && [ "$fonts " = "$want" ] ||
  fail "bash completes 'charpic-cli --font ' to '$fonts', want '$want'"
case " $fonts " in
*" DejaVu Sans "*) ;;
*) fail "bash offers no DejaVu Sans for --font: '$fonts'" ;;
esac
case "$fonts" in
*"Noto Color Emoji"* | *bitmap:*) fail "bash offers a colour face or a size for --font: '$fonts'" ;;
esac
got=$(PATH="$prefix/bin:$PATH" fish --no-config -c 'source $argv[1]; complete -C "charpic-cli --font DejaVu"' "$fish_file" | sort)
case "$got" in
*"DejaVu Sans Mono"*) ;;
*) fail "fish completes 'charpic-cli --font DejaVu' to '$got'" ;;
esac
echo "bash and fish complete --font with the families of charpic-cli --list-fonts"

got=$(fish --no-config -c 'source $argv[1]; complete -C "charpic-cli --format "' "$fish_file" | sort)
want=$(printf 'html\tHTML page\ntext\ttext picture (default)')
[ "$got" = "$want" ] || fail "fish completes 'charpic-cli --format ' to '$got', want '$want'"
echo "fish completes the values of --format"

# --help and the manual page show the same examples, the one list of them, and the same exit
# statuses.
page=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 -P-cbou -rLL=250n "$man_file")
help=$("$prefix/bin/charpic-cli" --help)
examples=0
while IFS= read -r command; do
  grep -qxF -- "              $command" <<<"$page" || grep -qxF -- "              \$ $command" <<<"$page" ||
    fail "the manual page lacks --help's example '$command'"
  examples=$((examples + 1))
done < <(sed -n '/^Examples/,$s/^  \(charpic-cli .*\|printf .*\)$/\1/p' <<<"$help")
[ "$examples" -ge 10 ] || fail "only $examples examples in --help"
pageExamples=$(sed -n '/^EXAMPLES/,/^SEE ALSO/p' <<<"$page" | grep -cE '^ {14}(\$ )?(charpic-cli|printf) ')
[ "$pageExamples" -eq "$examples" ] || fail "the manual page has $pageExamples examples, --help $examples"
for status in 0 1 2; do
  words=$(sed -n "/^Exit status/,/^\$/s/^  $status  \(.\{30\}\).*/\1/p" <<<"$help")
  # Not a pipe into grep -q: grep leaving at the first match would end tr with SIGPIPE, which
  # pipefail takes for a failure whenever tr has not written all by then.
  [ -n "$words" ] && grep -qF -- "$words" <<<"$(tr -s " " <<<"$page")" ||
    fail "exit status $status of --help ('$words') is not the manual page's"
done
echo "--help and the manual page show the same $examples examples and exit statuses"
