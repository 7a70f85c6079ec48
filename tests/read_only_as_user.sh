#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The read-only game folder tests once more as the unprivileged user "nobody", for whom
# plain permissions hold (in the suite itself, run as root, the folders are read-only
# mounts). The test program is copied into a folder of the run's own, since nobody may not
# enter a private build folder (a clone under a `mktemp -d` folder, as CI's is).
set -euo pipefail
tests=$(realpath "$1")
filter='RecordFolderTest.*:ReadOnlyGame.*'

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the read-only tests run in the suite itself"
  exit 77
fi
command -v setpriv >/dev/null || { echo "setpriv is missing"; exit 77; }
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
scratch=$(mktemp -d)
chmod 0777 "$scratch"
trap 'rm -rf "$scratch"' EXIT
cp "$tests" "$scratch/tessaroon_tests"
chmod 0755 "$scratch/tessaroon_tests"
if ! "${as_nobody[@]}" test -x "$scratch/tessaroon_tests"; then
  echo "nobody may not run a program in $scratch (its temporary folder is private?): skipped"
  exit 77
fi
keep=()
for v in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS; do
  value=${!v:-}
  [ -n "$value" ] || continue
  # A sanitizer's suppressions file lies in the private source folder: nobody reads a copy.
  if [[ $value =~ suppressions=([^:]+) ]]; then
    cp "${BASH_REMATCH[1]}" "$scratch/$v.supp"
    chmod 0644 "$scratch/$v.supp"
    value=${value/${BASH_REMATCH[1]}/$scratch/$v.supp}
  fi
  keep+=("$v=$value")
done
out=$(env -i PATH=/usr/bin:/bin HOME="$scratch" TMPDIR="$scratch" XDG_RUNTIME_DIR="$scratch" \
  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "${keep[@]}" \
  "${as_nobody[@]}" "$scratch/tessaroon_tests" --gtest_filter="$filter" 2>&1) || { echo "$out"; exit 1; }
echo "$out"
# Run, not skipped: as nobody the permissions hold.
if grep -q '\[  SKIPPED \]' <<< "$out"; then
  echo "read_only_as_user: the tests skipped even as nobody"
  exit 1
fi
