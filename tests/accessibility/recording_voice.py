#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A speech service output module whose one voice writes what it is asked to say.

Started by speech-dispatcher, which talks to it over stdin and stdout. Each text is
written as one line of $RECORDING_VOICE_SAID when it starts; "saying" it then takes a
while (a little per character, as a real voice would), and a text stopped before its
time is up is also written to $RECORDING_VOICE_STOPPED; the file $RECORDING_VOICE_BUSY
is there while a text is being said. So a test learns both what a
screen reader said and whether a text was cut off by the next one.

(speech-dispatcher's own generic module, run with a shell command, refuses a text that
comes while its command is still running and now and then repeats stale bytes of an
earlier text as extra pieces: neither is what the screen reader said.)"""
import os
import sys
import threading

SAID = os.environ['RECORDING_VOICE_SAID']
STOPPED = os.environ['RECORDING_VOICE_STOPPED']
# (There while a text is being said.)
BUSY = os.environ['RECORDING_VOICE_BUSY']
SECONDS_PER_CHARACTER = float(os.environ.get('RECORDING_VOICE_PACE', '0.03'))

out_lock = threading.Lock()
state = {'current': 0, 'text': None, 'count': 0}


def send(*lines):
    with out_lock:
        for line in lines:
            sys.stdout.write(line + '\n')
        sys.stdout.flush()


def read_block():
    """The lines up to the lone "." (a line starting with "." comes doubled)."""
    lines = []
    for line in sys.stdin:
        line = line.rstrip('\n')
        if line == '.':
            break
        lines.append(line[1:] if line.startswith('..') else line)
    return lines


def plain(lines):
    """The text without its SSML marks, its lines joined by spaces."""
    text = ' '.join(lines)
    out, inside = [], False
    for c in text:
        if c == '<':
            inside = True
        elif c == '>':
            inside = False
        elif not inside:
            out.append(c)
    text = ''.join(out)
    for entity, c in (('&lt;', '<'), ('&gt;', '>'), ('&quot;', '"'), ('&apos;', "'"), ('&amp;', '&')):
        text = text.replace(entity, c)
    return ' '.join(text.split())


def append(path, text):
    with open(path, 'a', encoding='utf-8') as f:
        f.write(text + '\n')


def finish(number):
    with out_lock:
        if state['current'] != number:
            return
        state['current'], state['text'] = 0, None
        quiet()
        sys.stdout.write('702 END\n')
        sys.stdout.flush()


def quiet():
    try:
        os.unlink(BUSY)
    except FileNotFoundError:
        pass


def stop():
    with out_lock:
        if not state['current']:
            return
        append(STOPPED, state['text'])
        state['current'], state['text'] = 0, None
        quiet()
        sys.stdout.write('703 STOPPED\n')
        sys.stdout.flush()


def speak(kind):
    send('202 OK RECEIVING MESSAGE')
    text = plain(read_block())
    if kind == 'KEY':
        text = text.replace('_', ' ')
    # (A text still being said when the next comes is over.)
    with out_lock:
        if state['current']:
            state['current'], state['text'] = 0, None
            sys.stdout.write('702 END\n')
    send('200 OK SPEAKING', '701 BEGIN')
    if not text or kind == 'SOUND_ICON':
        send('702 END')
        return
    open(BUSY, 'w').close()
    append(SAID, text)
    with out_lock:
        state['count'] += 1
        number = state['current'] = state['count']
        state['text'] = text
    timer = threading.Timer(SECONDS_PER_CHARACTER * len(text), finish, (number,))
    timer.daemon = True
    timer.start()


for command in sys.stdin:
    command = command.rstrip('\n')
    if command == 'INIT':
        send('299-a voice that writes what it says', '299 OK LOADED SUCCESSFULLY')
    elif command == 'AUDIO':
        send('207 OK RECEIVING AUDIO SETTINGS')
        read_block()
        send('203 OK AUDIO INITIALIZED')
    elif command == 'LOGLEVEL':
        send('207 OK RECEIVING LOGLEVEL SETTINGS')
        read_block()
        send('203 OK LOGLEVEL SET')
    elif command == 'SET':
        send('203 OK RECEIVING SETTINGS')
        read_block()
        send('203 OK SETTINGS RECEIVED')
    elif command.startswith('LIST VOICES'):
        send('200-ja\tja\tnone', '200-en\ten\tnone', '200 OK VOICE LIST SENT')
    elif command in ('SPEAK', 'CHAR', 'KEY', 'SOUND_ICON'):
        speak(command)
    elif command in ('STOP', 'PAUSE'):
        stop()
    elif command.startswith('DEBUG'):
        send('200 OK DEBUGGING')
    elif command == 'QUIT':
        stop()
        send('210 OK QUIT')
        break
    else:
        send('300 ERR UNKNOWN COMMAND')
