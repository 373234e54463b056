#!/usr/bin/env python3
"""Converts the 32-bit top-down BMP files the settings window check writes into PNG files,
without any imaging library: python3 bmp_to_png.py in.bmp out.png"""
import struct
import sys
import zlib


def main(src, dst):
    data = open(src, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    top_down = height < 0
    height = abs(height)
    rows = []
    for y in range(height):
        row = data[offset + y * width * 4: offset + (y + 1) * width * 4]
        rgb = bytearray()
        for x in range(width):
            b, g, r = row[x * 4], row[x * 4 + 1], row[x * 4 + 2]
            rgb += bytes((r, g, b))
        rows.append(bytes(rgb))
    if not top_down:
        rows.reverse()
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(dst, "wb").write(png)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
