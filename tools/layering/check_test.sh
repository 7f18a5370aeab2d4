#!/usr/bin/env bash
# Runs check.sh on small trees of its own: each case adds one include to a tree that passes, and
# the check must pass or fail as the table says, naming the file, the line and both folders.
# Usage: check_test.sh CHECK_SH
set -euo pipefail
check="${1:?usage: check_test.sh CHECK_SH}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A tree that passes: each tier includes its own and lower ones, the engine layer only itself
# and libraries' headers.
good_tree() {
  local s="$1"
  mkdir -p "$s"/{platform/base,flow,presentation,props,survivors,zombies,combat,game,app}
  printf '#pragma once\n' >"$s/platform/base/Math.h"
  printf '#include "base/Math.h"\n#include "platform/base/Math.h"\n#include "DetourNavMesh.h"\n#include <vector>\n' >"$s/platform/Scene.h"
  printf '#pragma once\n#include "platform/Scene.h"\n' >"$s/flow/Enums.h"
  printf '#include "flow/Enums.h"\n' >"$s/presentation/Depth.h"
  printf '#include "presentation/Depth.h"\n' >"$s/flow/Run.cpp"
  printf '#include "flow/Enums.h"\n' >"$s/props/Loot.h"
  printf '#include "props/Loot.h"\n#include "combat/Health.h"\n' >"$s/survivors/Group.h"
  printf '#include "survivors/Group.h"\n#include "presentation/Depth.h"\n' >"$s/combat/Health.h"
  printf '#include "../combat/Health.h"\n#include <survivors/Group.h>\n' >"$s/zombies/AI.cpp"
  printf '#include "zombies/AI.cpp"\n#include "props/Loot.h"\n' >"$s/game/Types.cpp"
  printf '#include "game/Types.cpp"\n#include "platform/Scene.h"\n' >"$s/app/main.cpp"
  # A subfolder named like a higher folder: a quoted include finds it beside the file first.
  mkdir -p "$s/presentation/survivors"
  printf '#pragma once\n' >"$s/presentation/survivors/Group.h"
}

# name | file to write (under src/) | its text | expected exit | how the complaint starts
cases=(
  'a good tree passes|flow/Extra.h|#pragma once\n|0|'
  'flow may not include survivors|flow/Run.cpp|// run\n\n#include "survivors/Group.h"\n|1|flow/Run.cpp:3: flow (tier 1) includes survivors (tier 3): "survivors/Group.h"'
  'the engine layer includes no game folder|platform/Scene.h|#include "flow/Enums.h"\n|1|platform/Scene.h:1: platform (tier 0) includes flow (tier 1): "flow/Enums.h"'
  'props may not include combat in angle brackets|props/Loot.h|#pragma once\n#  include <combat/Health.h>\n|1|props/Loot.h:2: props (tier 2) includes combat (tier 3): "combat/Health.h"'
  'climbing out with .. counts as the folder it reaches|presentation/Depth.h|#include "../zombies/AI.cpp"\n|1|presentation/Depth.h:1: presentation (tier 1) includes zombies (tier 3): "../zombies/AI.cpp"'
  'a folder in no tier fails|newfolder/Thing.h|#pragma once\n|1|newfolder: folder '"'"'newfolder'"'"' is in no tier'
  'a header found beside the file stays in its folder|presentation/Light.cpp|#include "survivors/Group.h"\n|0|'
)

failed=0
for i in "${!cases[@]}"; do
  IFS='|' read -r name path text want_rc want_line <<<"${cases[$i]}"
  s="$work/$i/src"
  good_tree "$s"
  mkdir -p "$(dirname "$s/$path")"
  printf "$text" >"$s/$path"
  rc=0
  out="$(bash "$check" "$s" 2>&1)" || rc=$?
  if [ "$rc" != "$want_rc" ]; then
    echo "FAIL: $name: exit $rc, wanted $want_rc"; echo "$out"; failed=1
  elif [ -n "$want_line" ] && ! awk -v w="$s/$want_line" 'index($0, w) == 1 { f = 1 } END { exit !f }' <<<"$out"; then
    echo "FAIL: $name: no line '$s/$want_line' in:"; echo "$out"; failed=1
  elif [ "$want_rc" = 1 ] && [ "$(grep -c ' includes \| in no tier' <<<"$out")" != 1 ]; then
    echo "FAIL: $name: wanted exactly the one complaint, got:"; echo "$out"; failed=1
  else
    echo "ok: $name"
  fi
done
exit "$failed"
