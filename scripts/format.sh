#!/usr/bin/env bash
# Formats every C++ source of the project with clang-format (.clang-format at the root).
#   --check   change nothing; fail and name the files that differ
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
    '*.cpp' '*.h' | grep -v '^build')
if [ "${1:-}" = "--check" ]; then
    if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/zorg-format.$$; then
        grep -E '^[^ ].*: error' /tmp/zorg-format.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
        rm -f /tmp/zorg-format.$$
        echo "run scripts/format.sh to format them" >&2
        exit 1
    fi
    rm -f /tmp/zorg-format.$$
    echo "format: ${#files[@]} files as clang-format writes them"
else
    clang-format -i "${files[@]}"
fi
