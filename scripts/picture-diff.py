#!/usr/bin/env python3
"""Compares two pictures of the game pixel by pixel, for retaken screenshots.

Prints the share of pixels whose largest channel difference is more than THRESHOLD (of 255, default
8), the largest difference, and the bounding box of the pixels that differ. Reads the 8-bit,
non-interlaced RGB and RGBA PNG files the game writes, with no library beyond Python's own.
Exit status: 0 when compared, 1 when the sizes differ, 2 for a file it cannot read.

Usage: scripts/picture-diff.py OLD.png NEW.png [THRESHOLD]
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at, idat, header = 8, [], None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind, body = data[at + 4 : at + 8], data[at + 8 : at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError(f"{path}: no header")
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"{path}: only 8-bit non-interlaced RGB or RGBA is read")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1 : start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + guess) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 64
    threshold = int(sys.argv[3]) if len(sys.argv) == 4 else 8
    try:
        a, b = read_png(sys.argv[1]), read_png(sys.argv[2])
    except (OSError, ValueError, zlib.error) as e:
        print(e, file=sys.stderr)
        return 2
    if a[:2] != b[:2]:
        print(f"sizes differ: {a[0]}x{a[1]} and {b[0]}x{b[1]}")
        return 1
    width, height = a[:2]
    differing, largest, box = 0, 0, None
    for y in range(height):
        ra, rb = a[3][y], b[3][y]
        for x in range(width):
            d = max(abs(ra[x * a[2] + c] - rb[x * b[2] + c]) for c in range(3))
            largest = max(largest, d)
            if d > threshold:
                differing += 1
                box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    share = 100.0 * differing / (width * height)
    where = f", within x {box[0]}-{box[2]}, y {box[1]}-{box[3]}" if box else ""
    print(f"{share:.3f} % of pixels differ by more than {threshold}/255 (largest {largest}){where}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
