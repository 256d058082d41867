#!/usr/bin/env python3
"""Writes a Standard MIDI File as if it had been played in by hand: every
note's start, end and velocity move by a small seeded random amount, so that
few notes of the tune sound exactly alike. Everything else stays as it was.
Usage: make_played.py [--seed N] INPUT.mid OUTPUT.mid"""

import pathlib
import random
import struct
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "examples"))
from make_examples import varint  # noqa: E402  the MIDI variable-length quantity

VELOCITY_SWING = 6     # a note's velocity moves by at most this much
TICKS_PER_SWING = 96   # its start and end move by at most 1/96 of a quarter


def readvarint(data, at):
    value = 0
    while True:
        byte = data[at]
        at += 1
        value = value << 7 | byte & 0x7F
        if byte < 0x80:
            return value, at


def events(track):
    """Yields (tick, message bytes) for every event of a track chunk's body,
    with running status written out."""
    at, tick, status = 0, 0, None
    while at < len(track):
        delta, at = readvarint(track, at)
        tick += delta
        if track[at] >= 0x80:
            status = track[at]
            at += 1
        if status in (0xF0, 0xF7):
            length, end = readvarint(track, at)
            yield tick, bytes([status]) + track[at:end + length]
            at = end + length
        elif status == 0xFF:
            length, end = readvarint(track, at + 1)
            yield tick, bytes([status]) + track[at:end + length]
            at = end + length
        else:
            size = 1 if status & 0xF0 in (0xC0, 0xD0) else 2
            yield tick, bytes([status]) + track[at:at + size]
            at += size


def isnoteon(message):
    return message[0] & 0xF0 == 0x90 and message[2] > 0


def isnoteoff(message):
    return message[0] & 0xF0 == 0x80 or message[0] & 0xF0 == 0x90 and message[2] == 0


def play(track, swing, rng):
    """Moves the notes of one track's events; ends stay after their starts."""
    listed = list(events(track))
    moved = []
    opened = {}  # (channel, key) -> moved starts of the notes still sounding
    for index, (tick, message) in enumerate(listed):
        key = (message[0] & 0x0F, message[1]) if len(message) == 3 else None
        if isnoteon(message):
            tick = max(0, tick + rng.randint(-swing, swing))
            velocity = max(1, min(127, message[2] + rng.randint(-VELOCITY_SWING, VELOCITY_SWING)))
            message = bytes([message[0], message[1], velocity])
            opened.setdefault(key, []).append(tick)
        elif isnoteoff(message):
            starts = opened.get(key)
            start = starts.pop(0) if starts else 0
            tick = max(start + 1, tick + rng.randint(-swing, swing))
        moved.append((tick, 0 if isnoteoff(message) else 1, index, message))
    latest = max((tick for tick, _, _, _ in moved), default=0)
    moved = [(latest, 2, index, message) if message[:2] == b"\xff\x2f" else (tick, order, index, message)
             for tick, order, index, message in moved]
    body = bytearray()
    now, status = 0, None
    for tick, _, _, message in sorted(moved):
        body += varint(tick - now)
        now = tick
        body += message[1:] if message[0] == status and message[0] < 0xF0 else message
        status = message[0] if message[0] < 0xF0 else None
    return bytes(body)


def main():
    args = sys.argv[1:]
    seed = 1
    if args[0] == "--seed":
        seed = int(args[1])
        args = args[2:]
    source, target = args
    rng = random.Random(seed)
    data = open(source, "rb").read()
    length, _, count, division = struct.unpack(">IHHH", data[4:14])
    swing = max(1, division // TICKS_PER_SWING) if division < 0x8000 else 1
    out = bytearray(data[:8 + length])
    at = 8 + length
    for _ in range(count):
        size = struct.unpack(">I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if data[at:at + 4] == b"MTrk":
            body = play(body, swing, rng)
        out += data[at:at + 4] + struct.pack(">I", len(body)) + body
        at += 8 + size
    with open(target, "wb") as file:
        file.write(out)


if __name__ == "__main__":
    main()
