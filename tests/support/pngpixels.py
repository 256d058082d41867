#!/usr/bin/env python3
"""Prints the colour of pixels of a PNG file, one "r g b a" line per x,y argument.

Reads the 8-bit RGB and RGBA files, not interlaced, that rsvg-convert writes.
Usage: pngpixels.py file.png x,y [x,y ...]
"""
import struct
import sys
import zlib


def readpng(path):
    with open(path, "rb") as stream:
        data = stream.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG file")
    offset, packed = 8, b""
    width = height = channels = 0
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        offset += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace != 0:
                raise SystemExit("unsupported PNG layout")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            packed += body
    raw = zlib.decompress(packed)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upleft = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - upleft
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - upleft)
                near = left if pa <= pb and pa <= pc else up if pb <= pc else upleft
                line[i] = (line[i] + near) & 255
        rows.append(line)
        previous = line
    return rows, channels


def main():
    rows, channels = readpng(sys.argv[1])
    for place in sys.argv[2:]:
        x, y = (int(part) for part in place.split(","))
        pixel = rows[y][x * channels:(x + 1) * channels]
        alpha = pixel[3] if channels == 4 else 255
        print(pixel[0], pixel[1], pixel[2], alpha)


if __name__ == "__main__":
    main()
