#!/usr/bin/env bash
# Holds the source folders to their layers: a file may include its own tier and the tiers below,
# never one above. Usage: check.sh SRC_DIR   (exit 0 when clean, 1 naming every bad include)
#
# Tiers, lowest first. Folders on one line may include each other.
TIERS=(
  "platform"                                  # the engine layer: includes no game folder
  "flow presentation persistence settings"    # run state, enumerations, saves, looks and sound
  "props world"                               # pickups and buildings: they need flow only
  "survivors zombies combat"                  # the actors, who hit, chase and save each other
  "game"                                      # the one list of every folder's types
  "app"                                       # the executable
)
set -euo pipefail

root="${1:?usage: check.sh SRC_DIR}"
root="${root%/}"
[ -d "$root" ] || { echo "check.sh: no folder $root" >&2; exit 2; }

declare -A tier_of
for i in "${!TIERS[@]}"; do
  for folder in ${TIERS[$i]}; do tier_of[$folder]=$i; done
done

bad=0
while IFS= read -r -d '' dir; do
  folder="${dir##*/}"
  if [ -z "${tier_of[$folder]+set}" ]; then
    echo "$dir: folder '$folder' is in no tier; add it to TIERS in $0"
    bad=1
  fi
done < <(find "$root" -mindepth 1 -maxdepth 1 -type d -print0 | sort -z)

# Every include as FILE<TAB>LINE<TAB>NAME<TAB>q|a (quotes or angle brackets).
while IFS=$'\t' read -r file line name kind; do
  rel="${file#"$root"/}"
  from="${rel%%/*}"
  [ "$from" = "$rel" ] && continue # a file directly in src/ belongs to no folder
  [ -n "${tier_of[$from]+set}" ] || continue # reported above
  # A quoted name is looked for beside the file first, then under src/, as the compiler does.
  # Beside the file it stays in the file's own folder unless it climbs out with "..".
  if [ "$kind" = q ] && [ -e "${file%/*}/$name" ]; then
    case "$name" in *..*) ;; *) continue ;; esac
    to="$(realpath -m --relative-to="$root" "${file%/*}/$name")"
  elif [ -e "$root/$name" ]; then
    to="$name"
    case "$name" in *..*) to="$(realpath -m --relative-to="$root" "$root/$name")" ;; esac
  else
    continue # a library's header or one the build makes
  fi
  case "$to" in .. | ../*) continue ;; */*) ;; *) continue ;; esac # outside src/, or no folder
  to="${to%%/*}"
  [ -n "${tier_of[$to]+set}" ] || continue
  if [ "${tier_of[$to]}" -gt "${tier_of[$from]}" ]; then
    echo "$file:$line: $from (tier ${tier_of[$from]}) includes $to (tier ${tier_of[$to]}): \"$name\""
    bad=1
  fi
done < <(find "$root" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) \
  -print0 | sort -z | xargs -0 -r awk '
    match($0, /^[ \t]*#[ \t]*include[ \t]*["<][^">]+[">]/) {
      s = substr($0, RSTART, RLENGTH)
      kind = (index(s, "\"") ? "q" : "a")
      sub(/^[^"<]*["<]/, "", s); sub(/[">]$/, "", s)
      printf "%s\t%d\t%s\t%s\n", FILENAME, FNR, s, kind
    }')

if [ "$bad" -ne 0 ]; then
  echo "layering: src/ breaks its tiers (listed in $0): move the declaration down," \
    "forward-declare it, or move the code up"
fi
exit "$bad"
