#!/usr/bin/env bash
# The mirror that scripts/fresh-debian takes from a host's apt sources
# (`--mirror APT_DIR`), one planted apt folder a row.
#
#     tests/package/fresh_mirror.sh SOURCE_DIR
set -uo pipefail

script=$1/scripts/fresh-debian
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 rows=0

# row NAME EXPECTED FILE TEXT [FILE TEXT]...: files below the apt folder.
row() {
    local name=$1 expected=$2 dir=$work/$((++rows)) got
    shift 2
    mkdir -p "$dir/sources.list.d"
    while (($# >= 2)); do
        printf '%s\n' "$2" >"$dir/$1"
        shift 2
    done
    got=$(bash "$script" --mirror "$dir" 2>&1)
    if [[ $got == "$expected" ]]; then
        echo "ok: $name"
    else
        echo "FAILED: $name: got '$got', wanted '$expected'"
        failures=$((failures + 1))
    fi
}

security='Types: deb
URIs: http://security.invalid/debian-security
Suites: bookworm-security
Components: main'
main='Types: deb
URIs: http://main.invalid/debian http://other.invalid/debian
Suites: bookworm bookworm-updates
Components: main contrib'

row "deb822: the release stanza after the security one" http://main.invalid/debian \
    sources.list.d/debian.sources "$security

$main"
row "deb822: a disabled stanza is passed over" http://main.invalid/debian \
    sources.list.d/debian.sources "Types: deb
URIs: http://off.invalid/debian
Suites: bookworm
Components: main
Enabled: no

# a comment between stanzas
$main"
row "deb822: another project's suite and a source-only stanza are not Debian's" "" \
    sources.list.d/a-project.sources "Types: deb
URIs: http://project.invalid/node
Suites: nodistro
Components: main

Types: deb-src
URIs: http://src.invalid/debian
Suites: bookworm
Components: main"
row "one-line: options, a comment, updates and a component that is not main" http://listed.invalid/debian \
    sources.list "# deb http://commented.invalid/debian bookworm main
deb http://updates.invalid/debian bookworm-updates main
deb https://project.invalid/linux/debian bookworm stable
deb [arch=amd64 signed-by=/usr/share/keyrings/k.gpg] http://listed.invalid/debian bookworm main contrib"
row "one-line sources.list before the deb822 files" http://first.invalid/debian \
    sources.list "deb http://first.invalid/debian bookworm main" \
    sources.list.d/debian.sources "$main"
row "no Debian entry at all" "" sources.list.d/debian.sources "$security"

if ((failures > 0)); then
    echo "$failures rows failed"
    exit 1
fi
echo "every row passed"
