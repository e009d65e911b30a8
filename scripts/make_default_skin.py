#!/usr/bin/env python3
"""Makes the pictures of the shipped default skin: one small generated picture for every name in
ny_dadi_client/config/skin_picture_names.h, under skin/default/ and skin/form/default/.

Each picture is a plain square of a colour derived from its name, with a darker frame, so that
windows have something to draw and the measured sizes are sensible. Standard library only.
Run from anywhere: python3 scripts/make_default_skin.py
"""
import hashlib
import os
import re
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NAMES = os.path.join(ROOT, "ny_dadi_client", "config", "skin_picture_names.h")

# Sizes the layouts measure or depend on; everything else is 16 by 16.
SIZES = {
    "tit_contact.png": (90, 40),
    "btn_tree_open.png": (24, 18),
    "btn_org_more.png": (96, 24),
    "state_plus.png": (9, 9),
    "state_minus.png": (9, 9),
    "state_plus_s.png": (7, 7),
    "state_minus_s.png": (7, 7),
    "login_logo.png": (200, 60),
    "login_logo_nobutton.png": (200, 60),
    "chat_bot_person.png": (40, 40),
}
PREFIX_SIZES = [("no_person", (40, 40)), ("profile_", (24, 24)), ("tit_", (60, 24)),
                ("loading_", (32, 32))]


def size_of(name):
    if name in SIZES:
        return SIZES[name]
    for prefix, size in PREFIX_SIZES:
        if name.startswith(prefix):
            return size
    return (16, 16)


def pixels(name, w, h):
    d = hashlib.sha1(name.encode()).digest()
    fill, frame = (d[0], d[1], d[2]), (d[0] // 2, d[1] // 2, d[2] // 2)
    rows = []
    for y in range(h):
        rows.append([frame if x in (0, w - 1) or y in (0, h - 1) else fill for x in range(w)])
    return rows


def png(rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(rows):
    data = png(rows)
    h, w = len(rows), len(rows[0])
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32,
                                                      len(data), 22) + data


def bmp(rows):
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    body = b""
    for row in reversed(rows):
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        body += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return header + info + body


def gif(rows):
    # One colour plus frame colour, uncompressed-style LZW with clear codes.
    h, w = len(rows), len(rows[0])
    fill, frame = rows[h // 2][w // 2], rows[0][0]
    palette = bytes(fill) + bytes(frame)
    indexes = [0 if px == fill else 1 for row in rows for px in row]
    codes, out = [], bytearray()
    for i, v in enumerate(indexes):
        if i % 2 == 0:
            codes.append(4)  # clear code keeps the code size at 3 bits
        codes.append(v)
    codes.append(5)
    acc = bits = 0
    for c in codes:
        acc |= c << bits
        bits += 3
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    blocks = b"".join(bytes([len(out[i:i + 255])]) + bytes(out[i:i + 255])
                      for i in range(0, len(out), 255))
    return (b"GIF89a" + struct.pack("<HHBBB", w, h, 0x80, 0, 0) + palette
            + b"," + struct.pack("<HHHHB", 0, 0, w, h, 0) + b"\x02" + blocks + b"\0;")


WRITERS = {".png": png, ".ico": ico, ".bmp": bmp, ".gif": gif}


def names(table):
    text = open(NAMES, encoding="utf-8").read()
    body = re.search(table + r"\[\] = \{(.*?)\};", text, re.S).group(1)
    return re.findall(r'"([^"]+)"', body)


def write_all(folder, items):
    os.makedirs(folder, exist_ok=True)
    count = 0
    for name in items:
        ext = os.path.splitext(name)[1].lower()
        if ext not in WRITERS:
            # A frame prefix: the animation's 18 frames, numbered with two digits.
            for i in range(1, 19):
                write_one(folder, "%s%02d.png" % (name, i), png)
                count += 1
            continue
        write_one(folder, name, WRITERS[ext])
        count += 1
    return count


def write_one(folder, name, writer):
    w, h = size_of(name)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(writer(pixels(name, w, h)))


if __name__ == "__main__":
    n = write_all(os.path.join(ROOT, "skin", "default"), names("kSkinPictureNames"))
    m = write_all(os.path.join(ROOT, "skin", "form", "default"), names("kFormPictureNames"))
    print("wrote %d skin pictures and %d form pictures" % (n, m))
