#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Which folders of src/ may include which (src/README.md draws the same): a folder's
# files include only their own folder and those listed for it. main.cpp composes all.
import pathlib
import re
import sys

ALLOWED = {
    "platform": set(),
    "translation": {"platform"},
    "media_module": {"platform"},
    "app": {"about", "scenario", "translation", "platform"},
    "scenario": {"app", "pictures", "translation", "platform"},
    "pictures": {"app", "scenario", "translation", "platform"},
    "sound": {"app", "scenario", "translation", "platform"},
    "saves": {"app", "scenario", "translation", "platform"},
    "extras": {"app", "pictures", "scenario", "translation", "platform"},
    "about": {"app", "platform"},
    "comforts": {"app", "scenario", "translation", "platform"},
}
COMPOSER = pathlib.PurePosixPath("app/main.cpp")

src = pathlib.Path(sys.argv[1])
include = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')
wrong = []
for path in sorted(src.rglob("*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    rel = pathlib.PurePosixPath(path.relative_to(src).as_posix())
    if rel == COMPOSER:
        continue
    folder = rel.parts[0]
    if folder not in ALLOWED:
        wrong.append(f"{rel}: a folder of src/ with no rule here")
        continue
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        m = include.match(line)
        if m and m.group(1) != folder and m.group(1) not in ALLOWED[folder]:
            wrong.append(f"{rel}:{number}: {folder}/ may not include {m.group(1)}/")
print("\n".join(wrong) if wrong else "every include follows the folders' rules")
sys.exit(1 if wrong else 0)
