#!/usr/bin/env python3
"""Draws Quillet's small images pixel by pixel (they are too small for
anti-aliased vector art to stay crisp) and writes them as .ico and .bmp
files beside this script. Colours follow the shared palette of the
default skins. Run it again after changing a drawing; the output is
deterministic."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

GOOD = (0x2E, 0x9E, 0x5B)
GOOD_DARK = (0x1F, 0x6E, 0x3F)
PROBLEM = (0xD0, 0x45, 0x3B)
PROBLEM_DARK = (0x8E, 0x2A, 0x23)
ACCENT = (0x1B, 0x7F, 0xA3)
ACCENT_DARK = (0x0F, 0x5C, 0x7A)
TEXT = (0x1E, 0x2A, 0x33)
SECONDARY = (0x5B, 0x6B, 0x77)
TRACK = (0xE3, 0xE8, 0xEC)
WHITE = (0xFF, 0xFF, 0xFF)
BLACK = (0, 0, 0)


def canvas(w, h, fill=None):
    return [[fill for _ in range(w)] for _ in range(h)]


def write_ico(name, images):
    """images: list of square canvases of (r, g, b) or None (transparent)."""
    header = struct.pack('<HHH', 0, 1, len(images))
    entries = b''
    blobs = b''
    offset = 6 + 16 * len(images)
    for img in images:
        size = len(img)
        pixels = b''
        for row in reversed(img):
            for px in row:
                pixels += bytes((px[2], px[1], px[0], 255)) if px else b'\0\0\0\0'
        mask_stride = ((size + 31) // 32) * 4
        mask = b''
        for row in reversed(img):
            bits = bytearray(mask_stride)
            for x, px in enumerate(row):
                if px is None:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(bits)
        info = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
        blob = info + pixels + mask
        entries += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs += blob
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(header + entries + blobs)


def write_bmp24(name, img):
    h, w = len(img), len(img[0])
    stride = (w * 3 + 3) & ~3
    data = b''
    for row in reversed(img):
        line = b''.join(bytes((p[2], p[1], p[0])) for p in row)
        data += line + b'\0' * (stride - len(line))
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', 14 + 40 + len(data), 0, 0, 54) + info + data)


def write_bmp1(name, rows):
    """rows: strings, '#' dark (bit 0, black), anything else light (white)."""
    h, w = len(rows), len(rows[0])
    stride = ((w + 31) // 32) * 4
    data = b''
    for row in reversed(rows):
        bits = bytearray(b'\xff' * stride)
        for x, ch in enumerate(row):
            if ch == '#':
                bits[x // 8] &= ~(0x80 >> (x % 8)) & 0xFF
        data += bytes(bits)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 1, 0, len(data), 2835, 2835, 2, 2)
    palette = b'\0\0\0\0' + b'\xff\xff\xff\0'
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', 14 + 40 + 8 + len(data), 0, 0, 62) + info + palette + data)


def from_map(rows, colours, size=16):
    img = canvas(size, size)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch in colours:
                img[y][x] = colours[ch]
    return img


def scale2(img):
    out = []
    for row in img:
        wide = [px for px in row for _ in (0, 1)]
        out.append(wide)
        out.append(list(wide))
    return out


# 101: the program: a rounded accent tile with three white meter bars.
PROGRAM = [
    ' oooooooooooooo ',
    'oaaaaaaaaaaaaaao',
    'oaaaaaaaaaaaaaao',
    'oaaaaaaaaaawwaao',
    'oaaaaaaaaaawwaao',
    'oaaaaaaaaaawwaao',
    'oaaaaaawwaawwaao',
    'oaaaaaawwaawwaao',
    'oaaaaaawwaawwaao',
    'oaaawwaawwaawwao',
    'oaaawwaawwaawwao',
    'oaaawwaawwaawwao',
    'oaaawwaawwaawwao',
    'oaaaaaaaaaaaaaao',
    'oaaaaaaaaaaaaaao',
    ' oooooooooooooo ',
]
program = from_map(PROGRAM, {'o': ACCENT_DARK, 'a': ACCENT, 'w': WHITE})
write_ico('program.ico', [program, scale2(program)])

# 102 and 103: the tab's diode, a 9-pixel lamp; the alarm lamp is red and
# carries an exclamation mark so that colour is not the only cue.
DIODE = [
    '  ooooo  ',
    ' offfffo ',
    'offfffffo',
    'offfffffo',
    'offfffffo',
    'offfffffo',
    'offfffffo',
    ' offfffo ',
    '  ooooo  ',
]
DIODE_ALARM = [
    '  ooooo  ',
    ' offwffo ',
    'offfwfffo',
    'offfwfffo',
    'offfwfffo',
    'offfffffo',
    'offfwfffo',
    ' offfffo ',
    '  ooooo  ',
]
write_ico('diode.ico', [from_map(DIODE, {'o': GOOD_DARK, 'f': GOOD})])
write_ico('diode-alarm.ico', [from_map(DIODE_ALARM, {'o': PROBLEM_DARK, 'f': PROBLEM, 'w': WHITE})])

# 104 and 105: the panel's state beside the diode: a chevron pointing
# along the tab (hidden) or down towards the open panel (shown).
HIDDEN = [
    '  #      ',
    '  ##     ',
    '  ###    ',
    '  ####   ',
    '  ###    ',
    '  ##     ',
    '  #      ',
]
SHOWN = [
    '         ',
    '         ',
    '#######  ',
    ' #####   ',
    '  ###    ',
    '   #     ',
    '         ',
]
write_ico('panel-hidden.ico', [from_map(HIDDEN, {'#': TEXT})])
write_ico('panel-shown.ico', [from_map(SHOWN, {'#': WHITE})])

# 114, 115, 117: the meter of a monitor, 50 x 18: its frame, its fill and
# the fill while an alarm is on, with a tick every five pixels.
frame = canvas(50, 18, BLACK)
for x in range(50):
    frame[0][x] = frame[17][x] = SECONDARY
for y in range(18):
    frame[y][0] = frame[y][49] = SECONDARY
for x in range(5, 50, 5):
    frame[16][x] = SECONDARY
write_bmp24('meter-frame.bmp', frame)


def fill(colour, dark):
    img = canvas(50, 18, colour)
    for x in range(4, 50, 5):
        for y in range(18):
            img[y][x] = dark
    return img


write_bmp24('meter-fill.bmp', fill(GOOD, GOOD_DARK))
write_bmp24('alarm-fill.bmp', fill(PROBLEM, PROBLEM_DARK))

# 416, 418, 422: the bar buttons' glyphs, 8 x 8, dark pixels drawn.
write_bmp1('glyph-hide.bmp', [
    '........',
    '........',
    '........',
    '........',
    '........',
    '######..',
    '######..',
    '........',
])
write_bmp1('glyph-rotate.bmp', [
    '.####...',
    '#....#..',
    '#.....#.',
    '#....###',
    '#.....#.',
    '#.......',
    '.#......',
    '..####..',
])
write_bmp1('glyph-close.bmp', [
    '##...##.',
    '###.###.',
    '.#####..',
    '..###...',
    '.#####..',
    '###.###.',
    '##...##.',
    '........',
])
