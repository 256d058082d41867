#!/usr/bin/env python3
"""Writes a fuzzer's starting inputs into a folder.

make_corpus.py midi FOLDER EXAMPLES: each input is the choice bytes of the
command line (see fuzz_midi.cpp) followed by a MIDI file: the example tunes
under every pipeline and with every option, the example tunes cut short
(inside each track chunk, and without their last byte), files of dense notes
whose sizes lie around the 65,500-byte limit, so that both the largest
accepted file and the smallest refused one are there, and one beyond it for
"-l".

make_corpus.py rtttl FOLDER EXAMPLES: the example texts, and texts of 1,000 to
3,000 bytes: long note lists, texts just short of, at and past the 2,047-byte
cut with and without line breaks after them, and texts in upper case.
"""
import pathlib
import struct
import sys

sys.dont_write_bytecode = True  # leaves no cache beside the examples
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "examples"))
from make_examples import varint  # noqa: E402  the MIDI variable-length quantity

# Pipelines of fuzz_midi.cpp: upload, -m upload, a tag, -s, -m -s, -i, -m -i,
# -x, -w, -m -w, no title, -m -x with more, -x with more, -i -x, -s -w.
PIPELINES = range(15)
# The pipeline whose options follow the choice bytes as lines of text.
RAW = 15
# Byte 1 of the choice: which valued options are given.
TONES, CHANNELS, DROP, TRANSPOSE, SPEED, FROM, TO, LARGE = (1 << bit for bit in range(8))
# Byte 12: spellings.
LONG, EQUALS, UPPER = 16, 32, 64
# The reader's buffer; a file must be at least one byte shorter.
LIMIT = 65500
# Bytes of a file for "-l": past the limit, and still quick to read.
LARGESIZE = 70000
# The RTTTL reader's buffer.
RTTTLCUT = 2047


def choice(pipeline=0, output=0, quiet=False, verbose=False, given=0, tones=5, channels=0x03FF,
           transpose=0, speed=100, start=0, end=0, style=0):
    """The thirteen choice bytes of fuzz_midi.cpp."""
    first = pipeline | output << 4 | quiet << 6 | verbose << 7
    return bytes([first, given, tones]) + struct.pack(">HbHHHB", channels, transpose, speed, start, end, style)


def commandlines():
    """Named choices: every pipeline plainly, every output, and every option
    in and out of its range, spelled short, long and in upper case."""
    lines = {f"p{pipeline}": choice(pipeline) for pipeline in PIPELINES}
    lines.update({f"o{output}": choice(0, output) for output in range(1, 4)})
    lines["qv"] = choice(0, quiet=True, verbose=True)
    lines["wave-tones"] = choice(8, given=TONES, tones=3)
    lines["synth-tones"] = choice(9, given=TONES, tones=4)
    lines["channels"] = choice(0, given=CHANNELS, channels=0x0005)
    lines["drop"] = choice(3, given=DROP, channels=0x0200)
    lines["both-lists"] = choice(0, given=CHANNELS | DROP)
    lines["transpose"] = choice(0, given=TRANSPOSE, transpose=-12)
    lines["transpose-far"] = choice(3, given=TRANSPOSE, transpose=49)
    lines["speed"] = choice(0, given=SPEED, speed=250)
    lines["speed-low"] = choice(7, given=SPEED, speed=9)
    lines["part"] = choice(0, given=FROM | TO, start=500, end=2500, style=0x05)
    lines["part-minutes"] = choice(5, given=FROM | TO, start=1000, end=61250, style=0x0E)
    lines["part-empty"] = choice(0, given=FROM | TO, start=2000, end=2000)
    lines["large"] = choice(0, given=LARGE)
    lines["all"] = choice(0, 1, given=0x7B, tones=40, channels=0xFDFF, transpose=5, speed=120,
                          start=250, end=4000, style=0x09)
    lines["all-long"] = choice(7, given=0xF9, tones=9, transpose=-7, speed=80, start=0, end=3000, style=LONG)
    lines["all-equals"] = choice(3, 2, given=0x7D, channels=0x0002, transpose=2, speed=1000, start=10,
                                 end=900, style=LONG | EQUALS | 0x0F)
    lines["upper"] = choice(6, verbose=True, given=0x39, tones=7, transpose=1, speed=10, start=1, style=UPPER)
    return lines


def rawlines():
    """Command lines written in the input, for the raw pipeline."""
    return {
        "raw-speed": b"-k\n-5\n--speed=50\n\n",
        "raw-melody": b"-x\n--from\n0:01.5\n-e\n9\n\n",
        "raw-bad": b"--tones=\n-t\n\n",
        "raw-dash": b"-o\n--\n--\n\n",
    }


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


def midicorpus(folder, examples):
    lines = commandlines()
    cutlines = ["p0", "p8", "p9", "p5", "qv"]
    for tune in sorted(examples.glob("*.mid")):
        data = tune.read_bytes()
        for name, line in lines.items():
            (folder / f"{tune.stem}-{name}").write_bytes(line + data)
        for name, text in rawlines().items():
            (folder / f"{tune.stem}-{name}").write_bytes(choice(RAW) + text + data)
        for point in cutpoints(data):
            for name in cutlines:
                (folder / f"{tune.stem}-cut{point}-{name}").write_bytes(lines[name] + data[:point])
    for size in range(LIMIT - 2, LIMIT + 1):
        data = densefile(size)
        for name in ("p0", "p3", "wave-tones", "all"):
            (folder / f"dense{size}-{name}").write_bytes(lines[name] + data)
    (folder / f"dense{LARGESIZE}-large").write_bytes(lines["large"] + densefile(LARGESIZE))


def notelist(count, upper=False):
    """count notes of every length, pitch, octave, dot and sharp."""
    lengths = ["", "1", "2", "4", "8", "16", "32"]
    pitches = ["c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b", "p", "h"]
    notes = []
    for step in range(count):
        note = lengths[step % 7] + pitches[step % 14] + ("." if step % 5 == 0 else "")
        if step % 3 == 0 and pitches[step % 14] != "p":
            note += str(4 + step % 4)
        notes.append(note)
    text = ",".join(notes)
    return text.upper() if upper else text


def sized(name, header, size):
    """An RTTTL text of exactly size bytes: the header, then notes."""
    text = f"{name}:{header}:" + notelist(size)
    return text[:size].rstrip(",")


def rtttlcorpus(folder, examples):
    for text in sorted(examples.glob("*.txt")):
        (folder / text.name).write_bytes(text.read_bytes())
    texts = {
        "long1000": sized("Long", "d=8,o=5,b=180", 1000),
        "long3000": sized("Longer", "d=4,o=6,b=63", 3000),
        "upper1500": sized("Loud", "D=16,O=4,B=200", 1500).upper(),
        "mixed1200": "Mixed:d=4,o=5,b=120:" + notelist(290, upper=True),
        "noheader1000": notelist(250),
    }
    for size in (RTTTLCUT - 1, RTTTLCUT, RTTTLCUT + 1):
        body = sized("Cut", "d=8,o=5,b=140", size)
        body = body + "c" * (size - len(body))
        texts[f"cut{size}"] = body
        texts[f"cut{size}-lf"] = body + "\n"
        texts[f"cut{size}-crlf"] = body + "\r\n\r\n"
    for name, text in texts.items():
        (folder / f"{name}.txt").write_bytes(text.encode())


def main():
    kind, folder, examples = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    folder.mkdir(parents=True, exist_ok=True)
    {"midi": midicorpus, "rtttl": rtttlcorpus}[kind](folder, examples)


if __name__ == "__main__":
    main()
