#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the player's window over AT-SPI as a screen reader does, and presses its
buttons through the same interface: the title's buttons by name, the text of a page
after the advance button, the captions of the first choice. argv[1]: the game's
datafile, to know what the pages and the captions say."""
import sys
import time

import pyatspi

from atspi_tree import nodes

script = open(sys.argv[1], 'rb').read().decode('cp932', errors='replace')
lines = script.replace('\r\n', '\n').replace('\r', '\n').split('\n')
first_choice = lines.index('.s')
captions = [lines[first_choice + 2], lines[first_choice + 4]]
story = ''.join(l for l in lines if not l.startswith('.'))


def fail(why):
    print('accessibility: FAIL: ' + why)
    sys.exit(1)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def wait_for(what, test, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        found = [n for n in nodes() if test(n)]
        if found:
            return found
        time.sleep(0.2)
    fail('never found ' + what + '; seen: ' +
         ', '.join(repr((n.name, n.getRoleName())) for n in nodes() if showing(n)))


def button(name):
    return wait_for('the button ' + name,
                    lambda n: n.name == name and n.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing(n))[0]


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if 'Press' not in names:
        fail('%s has no Press action: %s' % (node.name, names))
    action.doAction(names.index('Press'))


def page_text():
    windows = [n for n in nodes() if n.description == '本文' and showing(n)]
    return windows[0].name.replace('\r', '').replace('\n', '') if windows else ''


def shown_buttons():
    return [n for n in nodes() if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing(n)]


def top(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y


# The title screen: its buttons by their names, as push buttons, in the order they are
# seen from top to bottom; the extras not opened yet (none in a fresh game) as the
# picture shows them, "？？？", and unavailable; nothing else.
for name in ['ニューゲーム', 'ロード', 'おわり']:
    button(name)
time.sleep(0.5)
title = shown_buttons()
names = [n.name for n in title]
if names != ['ニューゲーム', 'ロード', '？？？', '？？？', '？？？', '？？？', 'おわり']:
    fail('the title offers %r' % names)
if [top(n) for n in title] != sorted(top(n) for n in title):
    fail('the title\'s buttons are not in their order on screen: %r' % [(n.name, top(n)) for n in title])
for n in title:
    if n.name == '？？？' and n.getState().contains(pyatspi.STATE_SENSITIVE):
        fail('a locked extras button is offered as available')
windows = [n for n in nodes() if n.description == '本文' and showing(n)]
if windows and windows[0].name != windows[0].name.strip():
    fail('the title\'s text window is named by blanks: %r' % windows[0].name)
print('accessibility: title buttons found by name, in order, the locked ones unavailable')

# A new game: the first page's text, then the next one after the advance button.
press(button('ニューゲーム'))
wait_for('the first page', lambda n: n.description == '本文' and showing(n) and n.name.strip())
first = page_text()
if not first or first not in story:
    fail('the text window says %r, not a page of the story' % first)
print('accessibility: first page: ' + first)

seen = [first]
for _ in range(40):
    if [n for n in nodes() if n.name == captions[0] and n.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing(n)]:
        break
    ahead = button('次へ')
    if not ahead.getState().contains(pyatspi.STATE_ENABLED):  # a transition runs
        time.sleep(0.2)
        continue
    press(ahead)
    end = time.time() + 10
    while time.time() < end and page_text() == seen[-1]:
        if [n for n in nodes() if n.name == captions[0] and showing(n)]:
            break
        time.sleep(0.1)
    if page_text() and page_text() != seen[-1]:
        seen.append(page_text())
if len(seen) < 2:
    fail('the page did not change after the advance button was pressed')
for text in seen:
    if text not in story:
        fail('the text window said %r, not a page of the story' % text)
print('accessibility: %d pages read through the advance button' % len(seen))

# The choice: both captions, as buttons a screen reader can press.
for caption in captions:
    button(caption)
print('accessibility: the choice offers ' + ' / '.join(captions))

# The first caption taken: the page after it offers no caption, empty or stale.
press(button(captions[0]))
wait_for('the page after the choice', lambda n: n.description == '本文' and showing(n) and
         n.name.replace('\r', '').replace('\n', '') not in seen)
time.sleep(0.5)
left = [(n.name, n.description) for n in shown_buttons() if n.name != '次へ']
if left:
    fail('the page after the choice still offers %r' % left)
print('accessibility: no caption left after the choice')

# A save through the menu: its notice is announced, a status message with its words.
items = [n for n in nodes() if n.name == 'セーブ１' and n.getRole() == pyatspi.ROLE_MENU_ITEM]
action = items[0].queryAction()
action.doAction(0)
wait_for('the save\'s notice', lambda n: n.getRole() == pyatspi.ROLE_NOTIFICATION and showing(n) and
         'セーブ' in n.name)
print('accessibility: the save\'s notice is announced')
