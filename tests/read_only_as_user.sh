#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The read-only game folder tests skip for a user who writes anywhere (root, as in many
# CI containers). There they run again here as the unprivileged user "nobody", so the
# suite still plays a game from a folder it cannot write.
set -euo pipefail
tests=$(realpath "$1")
filter='RecordFolderTest.*:ReadOnlyGame.*'

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the read-only tests run in the suite itself"
  exit 77
fi
command -v setpriv >/dev/null || { echo "setpriv is missing"; exit 77; }
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if ! "${as_nobody[@]}" test -x "$tests"; then
  echo "nobody may not run $tests (a private build folder): skipped"
  exit 77
fi
scratch=$(mktemp -d)
chmod 0777 "$scratch"
trap 'rm -rf "$scratch"' EXIT
keep=()
for v in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS; do
  [ -n "${!v:-}" ] && keep+=("$v=${!v}")
done
out=$(env -i PATH=/usr/bin:/bin HOME="$scratch" TMPDIR="$scratch" XDG_RUNTIME_DIR="$scratch" \
  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "${keep[@]}" \
  "${as_nobody[@]}" "$tests" --gtest_filter="$filter" 2>&1) || { echo "$out"; exit 1; }
echo "$out"
# Run, not skipped: as nobody the permissions hold.
if grep -q '\[  SKIPPED \]' <<< "$out"; then
  echo "read_only_as_user: the tests skipped even as nobody"
  exit 1
fi
