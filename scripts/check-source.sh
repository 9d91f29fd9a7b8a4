#!/bin/bash
# Checks of the source tree that the compiler does not make; any finding fails.
#
# No handler discards what it caught: a "catch (...)" in src/ must rethrow ("throw;") inside
# its block. A handler that means to go on catches the error type it handles and keeps or
# shows its reason.
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-src}

found=0
while IFS= read -r -d '' file; do
    # Prints file:line of every "catch (...)" block without a "throw;" of its own; braces
    # are counted from the catch to the end of its block.
    if ! awk -v file="$file" '
        function report() { printf "%s:%d: catch (...) without a rethrow\n", file, start; bad = 1 }
        {
            line = $0
            if (!open && match(line, /catch[ \t]*\([ \t]*\.\.\.[ \t]*\)/)) {
                open = 1; depth = 0; seen = 0; rethrows = 0; start = NR
                line = substr(line, RSTART + RLENGTH)
            }
            if (!open)
                next
            if (line ~ /(^|[^A-Za-z0-9_])throw[ \t]*;/)
                rethrows = 1
            n = length(line)
            for (i = 1; i <= n && open; ++i) {
                c = substr(line, i, 1)
                if (c == "{") { ++depth; seen = 1 }
                else if (c == "}" && seen && --depth == 0) {
                    if (!rethrows)
                        report()
                    open = 0
                }
            }
        }
        END { exit bad }' "$file"; then
        found=1
    fi
done < <(find "$root" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if [ "$found" -ne 0 ]; then
    echo "check-source: handlers above discard what they caught" >&2
    exit 1
fi
echo "check-source: no catch (...) without a rethrow"
