#!/usr/bin/env python3
"""Writes a multi-track General MIDI tune of about three minutes and 6,000
notes, composed here from a chord progression, for comparing the synthesizer's
speed with another renderer. Usage: make_suite.py OUTPUT.mid"""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples"))
from make_examples import varint  # noqa: E402

DIVISION = 96          # ticks per quarter note
BARS = 96              # at 120 beats per minute: 192 seconds
BAR = 4 * DIVISION
EIGHTH = DIVISION // 2
SIXTEENTH = DIVISION // 4

# I - vi - IV - V in C, as root keys and triads.
PROGRESSION = [(48, [60, 64, 67]), (45, [57, 60, 64]), (41, [53, 57, 60]), (43, [55, 59, 62])]


class Track:
    def __init__(self, name, channel, program=None):
        self.events = []
        self.channel = channel
        self.meta(0, 0x03, name.encode("ascii"))
        if program is not None:
            self.events.append((0, 1, bytes([0xC0 | channel, program])))

    def meta(self, tick, kind, payload):
        self.events.append((tick, 0, bytes([0xFF, kind]) + varint(len(payload)) + payload))

    def note(self, tick, length, key, velocity):
        self.events.append((tick, 3, bytes([0x90 | self.channel, key, velocity])))
        self.events.append((tick + length, 2, bytes([0x90 | self.channel, key, 0])))

    def chunk(self):
        body = bytearray()
        now, status = 0, None
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            body += varint(tick - now)
            now = tick
            body += data[1:] if data[0] == status else data
            status = data[0] if data[0] < 0xF0 else status
        body += b"\x00\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def compose():
    conductor = Track("Suite", 0)
    conductor.meta(0, 0x51, (500000).to_bytes(3, "big"))
    piano = Track("Piano", 0, 0)
    bass = Track("Bass", 1, 33)
    strings = Track("Strings", 2, 48)
    lead = Track("Lead", 3, 73)
    vibes = Track("Vibes", 4, 11)
    drums = Track("Drums", 9)
    for bar in range(BARS):
        start = bar * BAR
        root, triad = PROGRESSION[bar % 4]
        for key in triad + [triad[0] + 12]:
            strings.note(start, BAR - 8, key - 12, 60)
        for beat in range(4):
            for key in triad:
                piano.note(start + beat * DIVISION, DIVISION - 10, key, 70 + 8 * (beat % 2))
        for step in range(8):
            tick = start + step * EIGHTH
            bass.note(tick, EIGHTH - 6, root - 12 + (12 if step % 4 == 3 else 0), 90)
            lead.note(tick, EIGHTH - 4, triad[(step + bar) % 3] + 12 + (2 if step % 3 == 2 else 0), 84)
            drums.note(tick, SIXTEENTH, 42, 64 + 16 * (step % 2 == 0))
        for step in range(16):
            vibes.note(start + step * SIXTEENTH, SIXTEENTH - 2, triad[step % 3] + 24, 50)
        for beat in range(4):
            drums.note(start + beat * DIVISION, SIXTEENTH, 36 if beat % 2 == 0 else 38, 110)
        if bar % 8 == 0:
            drums.note(start, EIGHTH, 49, 100)
    tracks = [conductor, piano, bass, strings, lead, vibes, drums]
    data = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), DIVISION)
    return data + b"".join(track.chunk() for track in tracks)


if __name__ == "__main__":
    with open(sys.argv[-1], "wb") as out:
        out.write(compose())
