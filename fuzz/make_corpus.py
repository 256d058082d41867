#!/usr/bin/env python3
"""Writes the MIDI fuzzer's starting inputs into the given folder.

Each input is two bytes that choose the command line (see fuzz_midi.cpp)
followed by a MIDI file: the example tunes under several command lines, the
example tunes cut short (inside each track chunk, and without their last
byte), and files of dense notes whose sizes lie around the 65,500-byte limit,
so that both the largest accepted file and the smallest refused one are there.
"""
import pathlib
import struct
import sys

sys.dont_write_bytecode = True  # leaves no cache beside the examples
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "examples"))
from make_examples import varint  # noqa: E402  the MIDI variable-length quantity

# Command-line choices: upload, -m upload, -s, -w, -m -w, a tag, -q -v,
# -o to another name, -o -, -o to the input itself, -t with the second byte.
CHOICES = [0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x18, 0x22, 0x43, 0x64, 0x80]
# The reader's buffer; a file must be at least one byte shorter.
LIMIT = 65500
# Second byte: the tone limit where "-t" is chosen.
TONELIMIT = 5
# Command-line choices for the cut tunes: upload, -w, -m -w, -m -i, -v upload.
CUTCHOICES = [0x00, 0x03, 0x04, 0x06, 0x10]


def densefile(size):
    """A format 0 file of exactly size bytes: short notes on every channel,
    then a text event that pads it out."""
    notes = bytearray()
    step = 0
    while len(notes) < size - 200:
        channel = step % 16
        key = 36 + step % 60
        notes += bytes([0x00, 0x90 | channel, key, 0x40 + step % 60])
        notes += bytes([0x0C, 0x80 | channel, key, 0x40])
        step += 1
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96)
    for padding in range(size - len(notes), -1, -1):
        text = b"\x00\xff\x01" + varint(padding) + b"p" * padding
        track = bytes(notes) + text + b"\x00\xff\x2f\x00"
        whole = header + b"MTrk" + struct.pack(">I", len(track)) + track
        if len(whole) == size:
            return whole
    raise ValueError(size)


def cutpoints(data):
    """Lengths at which the file ends inside one of its track chunks: the
    middle of every chunk after the header, and one byte short of the whole."""
    points = {len(data) - 1}
    at = 0
    while at + 8 <= len(data):
        length = struct.unpack(">I", data[at + 4:at + 8])[0]
        if at > 0:
            points.add(min(at + 8 + length // 2, len(data) - 1))
        at += 8 + length
    return sorted(points)


def main():
    folder = pathlib.Path(sys.argv[1])
    examples = pathlib.Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    for tune in sorted(examples.glob("*.mid")):
        data = tune.read_bytes()
        for choice in CHOICES:
            (folder / f"{tune.stem}-{choice:02x}").write_bytes(bytes([choice, TONELIMIT]) + data)
        for point in cutpoints(data):
            for choice in CUTCHOICES:
                (folder / f"{tune.stem}-cut{point}-{choice:02x}").write_bytes(
                    bytes([choice, TONELIMIT]) + data[:point])
    for size in range(LIMIT - 3, LIMIT + 2):
        data = densefile(size)
        for choice in (0x00, 0x02, 0x04, 0x83):
            (folder / f"dense{size}-{choice:02x}").write_bytes(bytes([choice, TONELIMIT]) + data)


if __name__ == "__main__":
    main()
