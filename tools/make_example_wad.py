#!/usr/bin/env python3
"""Writes examples/example.wad: a small WAD2 texture file to try the program on.

The file holds six 16 x 16 mip textures with their three smaller mip levels,
filled with simple patterns of palette indices, after a 12-byte header and
followed by the directory. The names are stored exactly as written here; the
program lists them in small letters.

Usage: make_example_wad.py [output file]
"""

import pathlib
import struct
import sys

TEXTURE_NAMES = ["BRICK1_1", "floor01_5", "sky4", "wood1_1", "+0slime", "door02_1"]

HEADER_SIZE = 12
NAME_SIZE = 16
MIP_TEXTURE_TYPE = 0x44
NO_COMPRESSION = 0
TEXTURE_SIZE = 16
MIP_LEVELS = 4
MIP_HEADER_SIZE = NAME_SIZE + 4 + 4 + 4 * MIP_LEVELS


def padded_name(name):
    raw = name.encode("ascii")
    if len(raw) > NAME_SIZE:
        raise ValueError(f"texture name longer than {NAME_SIZE} bytes: {name}")
    return raw.ljust(NAME_SIZE, b"\0")


def mip_texture(name, number):
    """One mip texture lump: its header, then the pixels of each mip level."""
    levels = []
    for level in range(MIP_LEVELS):
        side = TEXTURE_SIZE >> level
        # A checkerboard of two palette indices that differ from texture to texture.
        light, dark = 16 * number + 8, 16 * number + 2
        levels.append(bytes(light if (x + y) % 2 == 0 else dark
                            for y in range(side) for x in range(side)))
    offsets = []
    position = MIP_HEADER_SIZE
    for pixels in levels:
        offsets.append(position)
        position += len(pixels)
    header = padded_name(name) + struct.pack("<II", TEXTURE_SIZE, TEXTURE_SIZE)
    header += struct.pack(f"<{MIP_LEVELS}I", *offsets)
    return header + b"".join(levels)


def wad_file(names):
    lumps = [mip_texture(name, number) for number, name in enumerate(names)]
    directory = b""
    position = HEADER_SIZE
    for name, lump in zip(names, lumps):
        directory += struct.pack("<iiiBBH", position, len(lump), len(lump),
                                 MIP_TEXTURE_TYPE, NO_COMPRESSION, 0)
        directory += padded_name(name)
        position += len(lump)
    header = b"WAD2" + struct.pack("<ii", len(names), position)
    return header + b"".join(lumps) + directory


def main():
    default = pathlib.Path(__file__).resolve().parent.parent / "examples" / "example.wad"
    output = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default
    output.write_bytes(wad_file(TEXTURE_NAMES))


if __name__ == "__main__":
    main()
