#!/usr/bin/env bash
# Every library links with the libraries below it alone: no symbol a library needs may be
# defined only by a library above it or beside it. Arguments: NAME=ARCHIVE pairs, then
# NAME:LOWER,LOWER,... lines saying which libraries each one may use.
set -u
declare -A archive allowed
for arg in "$@"; do
    case "$arg" in
        *=*) archive[${arg%%=*}]=${arg#*=} ;;
        *:*) allowed[${arg%%:*}]=${arg#*:} ;;
    esac
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The symbols each library defines for good (weak and inline copies are everybody's) and the
# ones it leaves to others.
for lib in "${!archive[@]}"; do
    nm -P --defined-only "${archive[$lib]}" 2>/dev/null | awk 'NF >= 2 && $2 ~ /^[TDBRC]$/ { print $1 }' |
        sort -u >"$tmp/$lib.def"
    nm -P -u "${archive[$lib]}" 2>/dev/null | awk 'NF >= 2 && $2 == "U" { print $1 }' | sort -u |
        comm -23 - "$tmp/$lib.def" >"$tmp/$lib.undef"
done
fail=0
for lib in "${!archive[@]}"; do
    [ -s "${archive[$lib]}" ] || { echo "missing library $lib: ${archive[$lib]}"; fail=1; continue; }
    for other in "${!archive[@]}"; do
        [ "$other" = "$lib" ] && continue
        case ",${allowed[$lib]:-}," in *",$other,"*) continue ;; esac
        hits=$(comm -12 "$tmp/$lib.undef" "$tmp/$other.def")
        if [ -n "$hits" ]; then
            echo "$lib needs symbols of $other, which is not below it:"
            echo "$hits" | head -20 | c++filt | sed 's/^/    /'
            fail=1
        fi
    done
done
exit $fail
