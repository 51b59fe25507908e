#!/usr/bin/env bash
# The test command's own checks, each against a tree planted for it:
# scripts/check-docs with the real docs/development.md over the repository's
# real file names (empty files), one planted file a row; scripts/check-layers
# over one planted source file a row.
#
#     tests/scripts/checks.sh SOURCE_DIR
set -uo pipefail

src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect ROW STATUS OUTPUT_PATTERN COMMAND...: the command's exit status, and a
# pattern that its output must hold (empty: none).
expect() {
    local row=$1 status=$2 pattern=$3
    shift 3
    local output
    output=$("$@" 2>&1)
    local got=$?
    if ((got != status)) || [[ -n $pattern && $output != *"$pattern"* ]]; then
        echo "FAILED: $row: status $got (wanted $status), output:"
        echo "$output" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok: $row"
    fi
}

# The repository's tracked names as empty files, and its real map.
base=$work/names
mkdir -p "$base"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$src" ls-files >"$work/names.txt"
else
    # A tree without git (an archive of it): its files, less what .gitignore
    # leaves out.
    (cd "$src" && find . \( -path './build*' -o -path ./fuzz/artifacts -o -name '*.swp' -o -path './vexa_*.deb' \) \
        -prune -o -type f -print | sed 's|^\./||' | sort) >"$work/names.txt"
fi
(cd "$base" && sed 's|/[^/]*$||;t;d' "$work/names.txt" | sort -u | xargs -r -d '\n' mkdir -p &&
    xargs -r -d '\n' touch <"$work/names.txt")
cp "$src/docs/development.md" "$base/docs/development.md"

# A copy of those names with one planted file, tracked by a new repository.
docs_tree() {
    local tree=$work/docs-$1 planted=$2
    cp -R "$base" "$tree"
    if [[ -n $planted ]]; then
        mkdir -p "$tree/$(dirname "$planted")"
        : >"$tree/$planted"
    fi
    git -C "$tree" init -q
    git -C "$tree" add -A
    echo "$tree"
}

check_docs=$src/scripts/check-docs
expect "the repository's files against its map" 0 "" bash "$check_docs" "$(docs_tree all "")"
expect "a new source file without its line" 1 "numbers/planted.cpp" \
    bash "$check_docs" "$(docs_tree module numbers/planted.cpp)"
expect "a new top-level file without its line" 1 "planted.txt" \
    bash "$check_docs" "$(docs_tree top planted.txt)"
expect "a new test file in a folder no line names" 1 "tests/planted/test_x.cpp" \
    bash "$check_docs" "$(docs_tree testfolder tests/planted/test_x.cpp)"
expect "a file a pattern names" 0 "" bash "$check_docs" "$(docs_tree pattern bench/bench_planted.cpp)"
expect "a file below a folder line" 0 "" bash "$check_docs" "$(docs_tree folder fuzz/corpus/planted)"
untracked=$(docs_tree untracked "")
: >"$untracked/numbers/untracked.cpp"
expect "a file git does not track" 0 "" bash "$check_docs" "$untracked"

# One source file with one include a row, in a tree of its own.
layers_row() {
    local row=$1 status=$2 file=$3 header=$4
    local tree=$work/layers-$((++layer_rows))
    mkdir -p "$tree/$(dirname "$file")"
    printf '#include %s\n' "$header" >"$tree/$file"
    expect "$row" "$status" "$([[ $status == 1 ]] && echo "./$file")" \
        bash "$src/scripts/check-layers" "$tree"
}
layer_rows=0
layers_row "numbers/ including an engine header" 1 numbers/x.cpp '"engine/stack.h"'
layers_row "numbers/ including a numbers header" 0 numbers/x.cpp '"numbers/real.h"'
layers_row "the window including frontend.h" 0 ui/x.cpp '"engine/frontend.h"'
layers_row "the window including xkey.h" 0 ui/x.h '"engine/xkey.h"'
layers_row "the window including another engine header" 1 ui/x.cpp '"engine/stack.h"'
layers_row "vexa-cli including a numbers header" 1 cli/x.cpp '"numbers/number.h"'
layers_row "vexa-cli including xkey.h" 1 cli/x.cpp '"engine/xkey.h"'
layers_row "the fuzz target including an engine header" 1 fuzz/x.cpp '<engine/keyboard.h>'
layers_row "an engine file including Motif" 1 engine/x.cpp '<Xm/Xm.h>'
layers_row "an engine file including Xlib" 0 engine/x.cpp '<X11/Xlib.h>'
layers_row "a window test including Xt" 0 tests/ui/x.cpp '<X11/Intrinsic.h>'
layers_row "an engine test including Xt" 1 tests/engine/x.cpp '<X11/Intrinsic.h>'
layers_row "the selection including the LCD" 1 ui/selection.cpp '"ui/lcd.h"'
layers_row "the LCD including the selection" 1 ui/lcd.h '"ui/selection.h"'
layers_row "the main window including the selection" 0 ui/mainwindow.cpp '"ui/selection.h"'

if ((failures)); then
    echo "$failures rows failed"
    exit 1
fi
echo "every row passed"
