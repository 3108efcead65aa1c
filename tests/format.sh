#!/usr/bin/env bash
# Every source file is laid out as .clang-format says: a drift fails the test run and names the
# files (clang-format -i FILE mends one).
set -euo pipefail
cd "$1"
drift=()
while IFS= read -r -d '' file; do
    if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then drift+=("$file"); fi
done < <(find app ui domain data rules access cards bills vouchers customers accounts reports maintenance \
              report_engine report_designer tools bench tests -name '*.cpp' -print0 -o -name '*.h' -print0)
if [ ${#drift[@]} -gt 0 ]; then
    echo "not laid out as .clang-format says:"
    printf '  %s\n' "${drift[@]}"
    exit 1
fi
