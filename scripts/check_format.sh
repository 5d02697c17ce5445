#!/usr/bin/env bash
# Checks that every tracked .cpp and .h file is formatted as .clang-format says, and names the files
# that are not. Usage: scripts/check_format.sh [FILE...] (default: every tracked .cpp and .h file).
# CLANG_FORMAT picks the program (default: clang-format, Debian's clang-format 14; other versions
# break lines differently, so their verdict is not ours).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
clang_format=${CLANG_FORMAT:-clang-format}

if ! command -v "$clang_format" > /dev/null; then
    echo "check_format: $clang_format not found; install the Debian package clang-format" >&2
    exit 1
fi
version=$("$clang_format" --version)
if [[ "$version" != *"version 14."* ]]; then
    echo "check_format: warning: the rules are written for clang-format 14, this is: $version" >&2
fi

files=("$@")
if ((${#files[@]} == 0)); then
    cd "$root"
    if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
        mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
    else
        # A source tree without git (an unpacked archive): every source file outside the build folders.
        mapfile -t files < <(find . -name 'build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
            sed 's|^\./||' | sort)
    fi
fi
if ((${#files[@]} == 0)); then
    echo "check_format: no files to check" >&2
    exit 1
fi

# One clang-format per file, in parallel: a file that does not match prints its own name. A file
# clang-format cannot read at all counts as not matching too, with clang-format's message.
unformatted=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 1 sh -c '
    if ! out=$("$0" --style=file --dry-run --Werror "$1" 2>&1); then
        case "$out" in
            *"code should be clang-formatted"*) printf "%s\n" "$1" ;;
            *) printf "%s (%s)\n" "$1" "$(printf "%s" "$out" | head -n 1)" ;;
        esac
    fi' "$clang_format" | sort)

if [[ -n "$unformatted" ]]; then
    count=$(printf '%s\n' "$unformatted" | wc -l)
    echo "check_format: $count of ${#files[@]} files do not match .clang-format:"
    printf '%s\n' "$unformatted" | sed 's/^/    /'
    echo "See what would change with: clang-format --dry-run FILE; reformat with: clang-format -i FILE"
    exit 1
fi
echo "check_format: all ${#files[@]} files match .clang-format"
