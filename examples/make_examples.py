#!/usr/bin/env python3
"""Writes the example tunes of this folder: small Standard MIDI Files composed
here note by note, and an RTTTL text. Running it again gives the same bytes."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def varint(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


class Track:
    """Collects events at absolute ticks and writes them as an MTrk chunk."""

    def __init__(self):
        self.events = []  # (tick, order, bytes)

    def add(self, tick, data):
        self.events.append((tick, len(self.events), bytes(data)))

    def meta(self, tick, kind, payload):
        self.add(tick, bytes([0xFF, kind]) + varint(len(payload)) + payload)

    def name(self, text):
        self.meta(0, 0x03, text.encode("ascii"))

    def tempo(self, tick, micros):
        self.meta(tick, 0x51, micros.to_bytes(3, "big"))

    def program(self, tick, channel, program):
        self.add(tick, [0xC0 | channel, program])

    def note(self, tick, length, channel, key, velocity, noteoff=False):
        self.add(tick, [0x90 | channel, key, velocity])
        if noteoff:
            self.add(tick + length, [0x80 | channel, key, 64])
        else:
            self.add(tick + length, [0x90 | channel, key, 0])

    def chunk(self, running_status=False):
        body = bytearray()
        now = 0
        status = None
        # Note-offs sort before note-ons at the same tick, as sequencers write them.
        ordered = sorted(self.events, key=lambda e: (e[0], not is_off(e[2]), e[1]))
        for tick, _, data in ordered:
            body += varint(tick - now)
            now = tick
            if running_status and data[0] < 0xF0 and data[0] == status:
                body += data[1:]
            else:
                body += data
            if data[0] < 0xF0:
                status = data[0]
        body += varint(0) + bytes([0xFF, 0x2F, 0x00])
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def is_off(data):
    return (data[0] & 0xF0) == 0x80 or ((data[0] & 0xF0) == 0x90 and data[2] == 0)


def smf(path, fmt, division, tracks, running_status=False):
    data = b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), division)
    for track in tracks:
        data += track.chunk(running_status)
    with open(os.path.join(HERE, path), "wb") as out:
        out.write(data)


def melody(track, channel, start, step, notes, velocity):
    """notes: (key or None for a rest, length in steps)."""
    tick = start
    for key, length in notes:
        if key is not None:
            track.note(tick, int(length * step) - step // 8, channel, key, velocity)
        tick += int(length * step)
    return tick


def ode():
    """A hymn tune in two voices at 96 ticks per quarter note."""
    conductor = Track()
    conductor.name("Ode")
    conductor.tempo(0, 500000)
    tune = [64, 64, 65, 67, 67, 65, 64, 62, 60, 60, 62, 64]
    top = Track()
    top.name("Melody")
    top.program(0, 0, 0)
    notes = [(k, 1) for k in tune] + [(64, 1.5), (62, 0.5), (62, 2)]
    melody(top, 0, 0, 96, [(k, l) for k, l in notes], 100)
    low = Track()
    low.name("Bass")
    low.program(0, 1, 32)
    melody(low, 1, 0, 96, [(48, 4), (43, 4), (48, 4), (43, 4)], 80)
    smf("ode.mid", 1, 96, [conductor, top, low])


def groove():
    """Two bars of drums under an organ riff, one track, running status."""
    track = Track()
    track.name("Groove")
    track.tempo(0, 600000)
    track.program(0, 0, 16)
    q = 480
    for bar in range(2):
        base = bar * 4 * q
        for beat in range(4):
            tick = base + beat * q
            track.note(tick, q // 4, 9, 36 if beat % 2 == 0 else 38, 110)
            track.note(tick, q // 8, 9, 42, 70)
            track.note(tick + q // 2, q // 8, 9, 42, 60)
        track.note(base, q // 2, 9, 49 if bar == 0 else 56, 90)
        riff = [(55, 1), (58, 1), (60, 2), (58, 1), (55, 1), (53, 2)]
        melody(track, 0, base, q // 2, riff, 90)
    smf("groove.mid", 0, q, [track], running_status=True)


def chimes():
    """Bells, strings and a chromatic part, with a tempo change half way."""
    conductor = Track()
    conductor.tempo(0, 400000)
    conductor.tempo(8 * 120, 700000)
    bells = Track()
    bells.name("Bells")
    bells.program(0, 2, 112)
    melody(bells, 2, 0, 120, [(76, 1), (72, 1), (74, 1), (67, 3), (67, 1), (74, 1), (76, 1), (72, 3)], 96)
    pad = Track()
    pad.name("Strings")
    pad.program(0, 3, 48)
    melody(pad, 3, 0, 120, [(60, 4), (55, 4), (59, 4), (60, 4)], 64)
    glock = Track()
    glock.program(0, 4, 9)
    melody(glock, 4, 60, 120, [(88, 1), (None, 3), (84, 1), (None, 3), (86, 1), (None, 3), (91, 2)], 80)
    smf("chimes.mid", 1, 120, [conductor, bells, pad, glock])


def rtttl():
    with open(os.path.join(HERE, "fanfare.txt"), "w", newline="") as out:
        out.write("Fanfare:d=8,o=5,b=140:c,e,g,4c6,p,g,4c6,2e6,16p,16e6,16d6,16c6,4b.,4c6\r\n")


if __name__ == "__main__":
    ode()
    groove()
    chimes()
    rtttl()
