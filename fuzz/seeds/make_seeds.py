#!/usr/bin/env python3
"""Writes the fuzz targets' seeds: small structured files that reach every part of each reader.

Run from the repository root: python3 fuzz/seeds/make_seeds.py. The MP3 seeds need ffmpeg with
libmp3lame; the others need nothing. The output is committed, so this runs only when a seed changes.
"""
import os
import struct
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    os.makedirs(os.path.join(ROOT, target), exist_ok=True)
    with open(os.path.join(ROOT, target, name), "wb") as f:
        f.write(data)


# ---- PCX ----

def pcx_header(width, height, bits_per_plane, planes, bytes_per_line, version=5):
    h = bytearray(128)
    h[0], h[1], h[2], h[3] = 10, version, 1, bits_per_plane
    struct.pack_into("<HHHH", h, 4, 0, 0, width - 1, height - 1)
    h[65] = planes
    struct.pack_into("<H", h, 66, bytes_per_line)
    return bytes(h)


def rle_line(line):
    out = bytearray()
    i = 0
    while i < len(line):
        run = 1
        while i + run < len(line) and line[i + run] == line[i] and run < 63:
            run += 1
        if run > 1 or line[i] >= 0xC0:
            out += bytes([0xC0 | run, line[i]])
        else:
            out.append(line[i])
        i += run
    return bytes(out)


def pcx_8bit(width, height, bytes_per_line=None):
    bpl = bytes_per_line or (width + 1) // 2 * 2
    data = bytearray()
    for y in range(height):
        data += rle_line(bytes((x * 37 + y * 11) & 0xFF for x in range(bpl)))
    palette = bytes((i * 3 + c) & 0xFF for i in range(256) for c in range(3))
    return pcx_header(width, height, 8, 1, bpl) + bytes(data) + b"\x0c" + palette


def pcx_24bit(width, height):
    bpl = (width + 1) // 2 * 2
    data = bytearray()
    for y in range(height):
        line = bytearray()
        for plane in range(3):
            line += bytes(((x + plane) * 50 + y * 7) & 0xFF if x % 3 else 0xC7 for x in range(bpl))
        data += rle_line(bytes(line))
    return pcx_header(width, height, 8, 3, bpl) + bytes(data)


def pcx_seeds():
    write("pcx", "8bit-5x3.pcx", pcx_8bit(5, 3))
    write("pcx", "24bit-5x3.pcx", pcx_24bit(5, 3))
    write("pcx", "8bit-70x2-runs.pcx", pcx_8bit(70, 2, 72))
    write("pcx", "4bit-planes.pcx", pcx_header(4, 2, 1, 4, 2) + bytes(16))


# ---- 3DS ----

def chunk(cid, *parts):
    body = b"".join(parts)
    return struct.pack("<HI", cid, 6 + len(body)) + body


def name(text, end=b"\0"):
    return text.encode() + end


def floats(*values):
    return struct.pack("<%df" % len(values), *values)


def track(cid, keys, value_count, spline_flags=0):
    out = bytearray(struct.pack("<H8sHH", 0, bytes(8), len(keys), 0))
    for frame, values in keys:
        out += struct.pack("<HHH", frame, 0, spline_flags)
        out += floats(*([0.25] * bin(spline_flags & 0x1F).count("1")))
        out += floats(*values[:value_count])
    return chunk(cid, bytes(out))


def node(kind, node_name, *tracks):
    return chunk(kind, chunk(0xB010, name(node_name), struct.pack("<HHH", 0x4000, 0, 0xFFFF)), *tracks)


def scene_3ds(texture="board.tga"):
    board = chunk(0xAFFF,
                  chunk(0xA000, name("board")),
                  chunk(0xA010, chunk(0x0011, bytes([9, 9, 9]))),
                  chunk(0xA020, chunk(0x0011, bytes([200, 100, 50]))),
                  chunk(0xA100, struct.pack("<H", 3)),
                  chunk(0xA200, chunk(0xA300, name(texture))))
    plain = chunk(0xAFFF,
                  chunk(0xA000, name("plain", b"\xff")),
                  chunk(0xA020, chunk(0x0010, floats(0.5, 1.0, 300.0))))
    box = chunk(0x4000, name("box"),
                chunk(0x4100,
                      chunk(0x4110, struct.pack("<H", 4), floats(0, 0, 0, 10, 0, 0, 10, 0, 10, 0, 0, 10)),
                      chunk(0x4120, struct.pack("<H", 2), struct.pack("<8H", 0, 1, 2, 7, 0, 2, 3, 7),
                            chunk(0x4130, name("board"), struct.pack("<3H", 2, 0, 1))),
                      chunk(0x4140, struct.pack("<H", 4), floats(0, 0, 1, 0, 1, 1, 0, 1)),
                      chunk(0x4160, floats(1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 5))))
    screen = chunk(0x4000, name("mmmscreen"),
                   chunk(0x4100,
                         chunk(0x4110, struct.pack("<H", 3), floats(0, 0, 0, 4, 0, 0, 0, 4, 0)),
                         chunk(0x4120, struct.pack("<H", 1), struct.pack("<4H", 0, 1, 2, 0),
                               chunk(0x4130, name("plain"), struct.pack("<2H", 1, 0)))))
    camera = chunk(0x4000, name("cam"), chunk(0x4700, floats(0, -50, 10, 0, 0, 0, 0, 45)))
    light = chunk(0x4000, name("lamp"), chunk(0x4600, floats(5, 5, 5), chunk(0x0010, floats(1, 1, 1))))
    editor = chunk(0x3D3D, board, plain, box, screen, camera, light)
    keyframer = chunk(0xB000,
                      chunk(0xB008, struct.pack("<II", 0, 100)),
                      node(0xB002, "box",
                           track(0xB020, [(0, (0, 0, 0)), (50, (5, 0, 0))], 3),
                           track(0xB021, [(0, (0, 0, 0, 1))], 4),
                           track(0xB022, [(0, (1, 1, 1))], 3)),
                      node(0xB002, "mmmscreen", track(0xB020, [(0, (0, 20, 0))], 3)),
                      node(0xB003, "cam",
                           track(0xB020, [(0, (0, -50, 10)), (100, (10, -40, 10))], 3, spline_flags=0x05),
                           track(0xB024, [(0, (0.1,))], 1)),
                      node(0xB004, "cam.target", track(0xB020, [(0, (0, 0, 0)), (65535, (1, 1, 1))], 3)),
                      node(0xB005, "lamp", track(0xB020, [(0, (5, 5, 5))], 3)))
    return chunk(0x4D4D, chunk(0x0002, struct.pack("<I", 3)), editor, keyframer)


def three_ds_seeds():
    write("3ds", "scene.3ds", scene_3ds())
    # The editor data alone: no camera, no keyframer.
    write("3ds", "meshes-only.3ds", chunk(0x4D4D, chunk(0x3D3D, chunk(0x4000, name("tri"), chunk(
        0x4100, chunk(0x4110, struct.pack("<H", 3), floats(0, 0, 0, 1, 0, 0, 0, 1, 0)),
        chunk(0x4120, struct.pack("<H", 1), struct.pack("<4H", 0, 1, 2, 0)))))))


# ---- Folders (fuzz/folder.h) ----

def entry(file_name, content, size=None, period=0):
    size = len(content) if size is None else size
    return name(file_name) + struct.pack("<BIH", period, size, len(content)) + content


def texture_entry(file_name, pixels=65536):
    # An 18-byte header of an uncompressed 24-bit TGA, then one pixel repeated.
    header = bytes([0, 0, 2]) + bytes(9) + struct.pack("<HH", 256, 256) + bytes([24, 0x20])
    return entry(file_name, header + b"\x10\x20\x30", 18 + 3 * pixels, period=3)


def texture_seeds():
    write("texture", "two-worlds.folder",
          entry("materials.txt", b"board\tboard.tga\nplain\nwall\tWALL.TGA\n\nother\tboard.tga\n") +
          texture_entry("board.tga") + texture_entry("wall.tga"))
    write("texture", "short-texture.folder",
          entry("materials.txt", b"board\tboard.tga\n") + texture_entry("board.tga", pixels=100))
    write("texture", "missing-texture.folder",
          entry("materials.txt", b"board\tdel\xc6t.tga\nup\t..\\creds.3ds\n") + texture_entry("board.tga"))


def full_view_entry(file_name, bits):
    # 640x360 from one run repeated: 0xFF repeats the next byte 63 times, cut at each line's end.
    planes = 3 if bits == 24 else 1
    runs_per_line = -(-640 * planes // 63)
    size = 128 + 2 * runs_per_line * 360 + (769 if bits == 8 else 0)
    return entry(file_name, pcx_header(640, 360, 8, planes, 640) + b"\xff\x80", size, period=2)


def small_picture_entry(file_name, bits, width, height):
    planes = 3 if bits == 24 else 1
    runs_per_line = -(-width * planes // 63)
    size = 128 + 2 * runs_per_line * height + (769 if bits == 8 else 0)
    return entry(file_name, pcx_header(width, height, 8, planes, width) + b"\xff\x40", size, period=2)


SPRITES = ["toverstok", "pijl1", "bezemride", "pijl2", "galg", "handweg", "pijl3", "guillo", "reet",
           "story1", "story2", "story3", "story4", "story5", "story6"]


def startup_seeds():
    pack = b"".join(full_view_entry("cycle%d.pcx" % i, 24) for i in range(1, 7))
    pack += small_picture_entry("voorjou2.pcx", 24, 64, 32) + small_picture_entry("voorjoua.pcx", 8, 64, 32)
    pack += small_picture_entry("mervillogo.pcx", 24, 48, 16) + small_picture_entry("mervillogoa.pcx", 8, 48, 16)
    pack += b"".join(small_picture_entry(s + ".pcx", 8, 8, 6) for s in SPRITES)
    pack += full_view_entry("disco2.pcx", 8) + full_view_entry("RULE.PCX", 8)
    pack += entry("creds.3ds", scene_3ds()) + texture_entry("board.tga")
    write("startup", "pack.folder", pack)


# ---- MP3 ----

def mp3_seeds():
    with tempfile.TemporaryDirectory() as tmp:
        for label, args in [("8000-mono", ["-ar", "8000", "-ac", "1", "-b:a", "8k"]),
                            ("44100-stereo", ["-ar", "44100", "-ac", "2", "-b:a", "32k"]),
                            ("22050-mono", ["-ar", "22050", "-ac", "1", "-b:a", "16k"])]:
            out = os.path.join(tmp, label + ".mp3")
            subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.1",
                            *args, "-c:a", "libmp3lame", "-write_xing", "0", "-id3v2_version", "0", out],
                           check=True)
            with open(out, "rb") as f:
                write("music", label + ".mp3", f.read())


if __name__ == "__main__":
    pcx_seeds()
    three_ds_seeds()
    texture_seeds()
    startup_seeds()
    mp3_seeds()
