#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A blind reader's evening with the player, by keyboard alone, and what Orca said.
argv[1]: the game's datafile (what the pages and the choice say); argv[2]: the file the
speech service writes each text it is given to. Each key is pressed once what was said
before it has settled; the lines said are then compared with what the reader should
hear: the title's buttons where the frame goes, the extras' status, every page in the
order of the script (each said once), the choice's captions
and the menus of a save. Set ORCA_EXPLORE=1 to print what is said instead."""
import os
import subprocess
import sys
import time

import pyatspi

from atspi_tree import nodes

script = open(sys.argv[1], 'rb').read().decode('cp932', errors='replace')
said_file = sys.argv[2]
lines = script.replace('\r\n', '\n').replace('\r', '\n').split('\n')


def pages_from(start):
    """The pages of the script from line `start` on, in order: runs of text lines."""
    pages, run = [], []
    for line in lines[start:]:
        if line.startswith('.') or not line:
            if run:
                pages.append(' '.join(run))
            run = []
            if line == '.s':
                pages.append(None)  # a choice
        else:
            run.append(line)
    return pages


choice_at = lines.index('.s')
captions = [lines[choice_at + 2], lines[choice_at + 4]]
before_choice = pages_from(0)[:pages_from(0).index(None)]
# (The first caption jumps to its label, a line ".*label".)
after_first = pages_from(lines.index('.' + lines[choice_at + 1], choice_at + 5) + 1)
after_first = after_first[:after_first.index(None) if None in after_first else len(after_first)]


def said():
    try:
        with open(said_file, encoding='utf-8') as f:
            return [l for l in f.read().split('\n') if l]
    except FileNotFoundError:
        return []


def settle(quiet=0.8, limit=15):
    """Waits until nothing new has been said for `quiet` seconds."""
    end = time.time() + limit
    count, since = len(said()), time.time()
    while time.time() < end:
        time.sleep(0.05)
        now = len(said())
        if now != count:
            count, since = now, time.time()
        elif time.time() - since >= quiet:
            return


def fail(why):
    print('orca: FAIL: ' + why)
    sys.exit(1)


# Orca is up once it has said so; the player's window, focused as a window manager
# would focus it, is then presented.
end = time.time() + 30
while time.time() < end and 'Screen reader on.' not in said():
    time.sleep(0.1)
if 'Screen reader on.' not in said():
    fail('Orca never said it was on: %r' % said())
found = subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--name', '^Tessaroon$'],
                       capture_output=True, text=True, timeout=30).stdout.split()
if not found:
    fail('the player\'s window never showed')
# The title screen is up once its first button shows (the game's opening comes first).
end = time.time() + 30
while time.time() < end and not [n for n in nodes() if n.name == 'ニューゲーム' and
                                  n.getState().contains(pyatspi.STATE_SHOWING)]:
    time.sleep(0.1)
settle()
subprocess.run(['xdotool', 'windowfocus', '--sync', found[0]], check=True, timeout=30)
end = time.time() + 15
while time.time() < end and 'Tessaroon frame.' not in said():
    time.sleep(0.05)
settle()
if said()[-1:] != ['Tessaroon frame.']:
    fail('Orca did not present the window: %r' % said())

explore = os.environ.get('ORCA_EXPLORE') == '1'
heard = []
expected = []


def key(name, *then):
    """Presses a key; `then` is what Orca should say after it."""
    before = len(said())
    subprocess.run(['xdotool', 'key', name], check=True, timeout=30)
    settle()
    now = said()[before:]
    heard.append((name, now))
    expected.append((name, list(then)))
    if explore:
        print(name, now, flush=True)


def page(text):
    """Return until the page comes (while a transition runs the key does nothing)."""
    for _ in range(4):
        before = len(said())
        subprocess.run(['xdotool', 'key', 'Return'], check=True, timeout=30)
        settle()
        now = said()[before:]
        if explore:
            print('Return', now, flush=True)
        if now != ['return']:
            break
    heard.append(('Return', now))
    expected.append(('Return', ['return', text]))


button = lambda name: name + ' push button.'
status = lambda text: 'notification ' + text + ('' if text.endswith('。') else '.')

# The title: the frame goes along its buttons, each said as it comes.
key('Tab', 'tab', '画面 image', button('ニューゲーム'))
key('Tab', 'tab', button('ロード'))
key('Tab', 'tab', button('CGモード'))
# The gallery: its page, a thumbnail, the picture opened, back to the grid and the title.
key('Return', 'return', status('1枚目'))
key('Right', 'CG 1(まだ見ていない) image.')
key('Return', 'return', status('CG 1'))
key('Escape', 'escape', status('1枚目'))
title_text = None  # the title's message, whatever the game says there
key('Escape', 'escape', None)
# The music room: its first track, the next one.
for name in ['ニューゲーム', 'ロード', 'CGモード', 'シーン回想', '音楽鑑賞']:
    key('Tab', 'tab', button(name))
key('Return', 'return', None)
key('Right', None)
key('Escape', 'escape', None)
# The scene room, still locked.
for name in ['ニューゲーム', 'ロード', 'CGモード', 'シーン回想']:
    key('Tab', 'tab', button(name))
key('Return', 'return', status('ゲームをクリアーしてください。'))
# A new game: every page before the choice, the choice, the pages after the first caption.
key('Tab', 'tab', button('ニューゲーム'))
for text in before_choice:
    page(text)
page(None)  # the choice: its first caption, with both
heard[-1], expected[-1] = heard[-1], ('Return', ['return', button(captions[0]), '選択肢: 「%s」「%s」' % tuple(captions)])
key('1', '1', after_first[0])
read = len(before_choice) + 1
for text in after_first[1:10 - len(before_choice)]:
    page(text)
    read += 1
if read < 10:
    fail('the script has only %d pages on the way read' % read)
# A save through the menus: F10 opens the menu bar, the arrows go to セーブ１.
key('F10', None)
key('Down', None)
key('Down', None)
key('Right', None)
key('Return', None)

if explore:
    sys.exit(0)

# What was heard, key by key, against what should have been; a None stands for a line
# this test does not fix (the game's own words on the title, a room's track titles),
# which must still be something said once.
failures = []
for (name, got), (_, want) in zip(heard, expected):
    if len(got) != len(want) or any(w is not None and g != w for g, w in zip(got, want)):
        failures.append('%s: heard %r, expected %r' % (name, got, want))
for f in failures:
    print('orca: ' + f)
if failures:
    fail('%d of %d keys were not heard as expected' % (len(failures), len(heard)))
print('orca: %d keys, %d pages and a choice heard as expected' % (len(heard), read))
