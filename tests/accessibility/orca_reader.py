#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A blind reader's evening with the player, by keyboard alone, and what Orca said.
argv[1]: the game's datafile (what the pages and the choice say); argv[2]: the file the
speech service writes each text it is given to (stopped.txt beside it has those cut off,
voice-busy is there while one is said). Each key is pressed once the voice has been
silent for a while; the lines said are then compared with what the reader should hear:
the title's buttons where the frame goes, the extras' status, every page in the order of
the script (each said once, and one cut off by the key that pages on while it is said),
the choice's captions, the menus of a save and the settings window's controls with
their values. Set ORCA_EXPLORE=1 to print what is said instead."""
import os
import subprocess
import sys
import time
import unicodedata

import pyatspi

from atspi_tree import nodes

script = open(sys.argv[1], 'rb').read().decode('cp932', errors='replace')
said_file = sys.argv[2]
# (The texts cut off by the next before they were said to their end.)
stopped_file = os.path.join(os.path.dirname(said_file), 'stopped.txt')
busy_file = os.path.join(os.path.dirname(said_file), 'voice-busy')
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


def lines_of(path):
    try:
        with open(path, encoding='utf-8') as f:
            return [l for l in f.read().split('\n') if l]
    except FileNotFoundError:
        return []


def said():
    return lines_of(said_file)


def spoken(text):
    """A text as the speech service is given it: Orca says full-width letters, question
    marks and ellipses the Western way (as Unicode's compatibility forms have them), and
    runs of spaces, the ideographic one too, are one."""
    return ' '.join(unicodedata.normalize('NFKC', text).split())


def settle(quiet=0.8, limit=20):
    """Waits until the voice has been silent, and nothing new said, for `quiet` seconds."""
    end = time.time() + limit
    count, since = len(said()), time.time()
    while time.time() < end:
        time.sleep(0.05)
        now = len(said())
        if now != count or os.path.exists(busy_file):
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


def tab_to(target, most=8):
    """Tab along the buttons until the frame is on `target` (what lies between is not
    checked); the last press is checked as any key's."""
    for _ in range(most):
        before = len(said())
        subprocess.run(['xdotool', 'key', 'Tab'], check=True, timeout=30)
        settle()
        now = said()[before:]
        if explore:
            print('Tab', now, flush=True)
        if now[-1:] == [target]:
            heard.append(('Tab', now))
            expected.append(('Tab', ['tab', target]))
            return
    fail('Tab never reached %r' % target)


def page(text):
    """Return: the next page (a key pressed while a transition runs waits for its end)."""
    key('Return', 'return', text)


def skim(text):
    """Return, and on as soon as the page has begun to be said."""
    before = len(said())
    subprocess.run(['xdotool', 'key', 'Return'], check=True, timeout=30)
    end = time.time() + 20
    while time.time() < end and text not in said()[before:]:
        time.sleep(0.02)
    now = said()[before:]
    heard.append(('Return', now))
    expected.append(('Return', ['return', text]))
    if explore:
        print('Return', now, flush=True)


button = lambda name: name + ' push button.'
# (An extras room not opened yet shows "？？？" and is unavailable.)
locked = spoken('？？？') + ' push button grayed.'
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
for said_then in [button('ニューゲーム'), button('ロード'), button('CGモード'), locked, button('音楽鑑賞')]:
    key('Tab', 'tab', said_then)
key('Return', 'return', None)
key('Right', None)
key('Escape', 'escape', None)
# The scene room, still locked.
for said_then in [button('ニューゲーム'), button('ロード'), button('CGモード'), locked]:
    key('Tab', 'tab', said_then)
key('Return', 'return', status('ゲームをクリアーしてください。'))
# A new game: every page before the choice, the choice (its first caption, with both),
# the pages after the first caption. The frame stayed on the locked button Return pressed:
# on from there, round to the first button.
key('Tab', 'tab', button('音楽鑑賞'))
tab_to(button('ニューゲーム'))
pages_read = [spoken(t) for t in before_choice] + [spoken(t) for t in after_first[:10 - len(before_choice)]]
skimmed = pages_read[1]  # (paged on from while it is said)
page(pages_read[0])
skim(pages_read[1])
for text in pages_read[2:len(before_choice)]:
    page(text)
key('Return', 'return', button(captions[0]), '選択肢: 「%s」「%s」' % tuple(captions))
key('1', '1', pages_read[len(before_choice)])
for text in pages_read[len(before_choice) + 1:]:
    page(text)
if len(pages_read) < 10:
    fail('the script has only %d pages on the way read' % len(pages_read))
# A save through the menus: F10 opens the menu bar at システム, the arrows go to セーブ１.
key('F10', 'F10', 'システム.')
key('Down', 'ニューゲーム.')
key('Down', 'セーブ.')
key('Right', spoken('セーブ１.'))
key('Return', 'return', status(spoken('セーブ１に保存しました')))
# (Where the reader has the save's notice off, nothing is shown, and nothing said.)
if heard[-1][1] == ['return']:
    expected[-1] = ('Return', ['return'])
end = time.time() + 10
while time.time() < end and not os.path.exists(os.path.join(os.path.dirname(sys.argv[1]), 'save1.dat')):
    time.sleep(0.05)

# The settings window (Ctrl+Comma): each control says its label and its current value as
# Tab comes to it, a list its new entry as the arrows choose it; Escape closes it.
key('ctrl+comma', 'left control', '環境設定 dialog.', 'ウィンドウの大きさ: combo box.', '1倍.')
key('Tab', 'tab', '画面に合わせる: combo box.', 'くっきり.')
key('Down', 'なめらか')
check_box = lambda name: name + ' check box not checked.'
for said_then in [[check_box('フルスクリーン')], [check_box('ウィンドウの大きさを自由に変える')],
                  ['スキップ (Ctrl): panel.', '既読のみ.', 'selected radio button'],
                  ['オートの待ち時間 (A): 1500 ミリ秒 spin button.'], ['1文字ごとに: 60 ミリ秒 spin button.'],
                  [check_box('本文をクリップボードに送る (C)')], [check_box('本文を読み上げる (V)')],
                  [check_box('セーブしたことを知らせる')], ['言語 / Language: combo box.', '日本語.'],
                  [check_box('訳文の下に原文も表示する')],
                  [check_box('クリップボードと --print-text に原文と訳文を両方送る')],
                  [check_box('翻訳者向けの表示 (未訳の行に印、K で項目名)')], [button('閉じる')],
                  ['ウィンドウの大きさ: combo box.', '1倍.']]:
    key('Tab', 'tab', *said_then)
key('Escape', 'escape')

if explore:
    print('stopped:', lines_of(stopped_file))
    sys.exit(0)

# What was heard, key by key, against what should have been; a None stands for a line
# this test does not fix (the game's own words on the title, a room's track titles),
# which must still be something said once.
failures = []
for (name, got), (_, want) in zip(heard, expected):
    if len(got) != len(want) or any(w is not None and g != w for g, w in zip(got, want)):
        failures.append('%s: heard %r, expected %r' % (name, got, want))
# The page paged on from while it was said was cut off there; the others were said to
# their end.
stopped = lines_of(stopped_file)
if skimmed not in stopped:
    failures.append('the page was not cut off by the next key: %r' % skimmed)
for text in pages_read:
    if text != skimmed and text in stopped:
        failures.append('a page was cut off before its end: %r' % text)
if not os.path.exists(os.path.join(os.path.dirname(sys.argv[1]), 'save1.dat')):
    failures.append('the save through the menus wrote no save1.dat')
for f in failures:
    print('orca: ' + f)
if failures:
    fail('%d of %d keys were not heard as expected' % (len(failures), len(heard)))
print('orca: %d keys, %d pages and a choice heard as expected' % (len(heard), len(pages_read)))
