#!/usr/bin/env python3
"""Writes the glyph table of the printable ASCII characters of the 6x13 bitmap
font of xfonts-base, which the GUI's built-in font is made from, so that a
test can compare the built-in font with it glyph by glyph.

    tools/font_glyph_table.py <6x13-ISO8859-1.pcf.gz> <table> [--check]

Each glyph is a line "Char <code>" and 13 rows of 6 pixels ('#' inked, '.'
not), placed in its 6 x 13 cell with the baseline 11 rows below the top, as
the font draws it. With --check the table is compared instead of written and
the exit status is 1 when it differs.

It reads the PCF file on its own, without the program's code, so that the
table stands apart from the tool that makes the built-in font.
"""
import gzip
import struct
import sys

CELL_WIDTH = 6
CELL_HEIGHT = 13
BASELINE = 11

PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5


def read_pcf(path):
    """The glyphs of the font by character code: (left bearing, ascent, rows)."""
    data = gzip.open(path).read()
    if data[:4] != b'\x01fcp':
        raise ValueError(path + ': not a PCF file')
    (count,) = struct.unpack_from('<i', data, 4)
    tables = {}
    for i in range(count):
        kind, _, _, offset = struct.unpack_from('<iiii', data, 8 + 16 * i)
        tables[kind] = offset

    def open_table(kind):
        offset = tables[kind]
        (fmt,) = struct.unpack_from('<I', data, offset)
        return fmt, ('>' if fmt & 4 else '<'), offset + 4

    fmt, order, pos = open_table(PCF_METRICS)
    metrics = []
    if fmt & 0x100:
        (count,) = struct.unpack_from(order + 'h', data, pos)
        pos += 2
        for _ in range(count):
            lsb, rsb, _, ascent, descent = (b - 0x80 for b in data[pos:pos + 5])
            metrics.append((lsb, rsb, ascent, descent))
            pos += 5
    else:
        (count,) = struct.unpack_from(order + 'i', data, pos)
        pos += 4
        for _ in range(count):
            lsb, rsb, _, ascent, descent, _ = struct.unpack_from(order + 'hhhhhH', data, pos)
            metrics.append((lsb, rsb, ascent, descent))
            pos += 12

    fmt, order, pos = open_table(PCF_BITMAPS)
    (count,) = struct.unpack_from(order + 'i', data, pos)
    pos += 4
    offsets = struct.unpack_from(order + '%di' % count, data, pos)
    base = pos + 4 * count + 16
    pad = 1 << (fmt & 3)
    msb_first = bool(fmt & 8)
    glyphs = []
    for index, (lsb, rsb, ascent, descent) in enumerate(metrics):
        width = rsb - lsb
        row_bytes = ((width + 7) // 8 + pad - 1) // pad * pad
        rows = []
        for y in range(ascent + descent):
            row = []
            for x in range(width):
                byte = data[base + offsets[index] + y * row_bytes + x // 8]
                bit = 7 - x % 8 if msb_first else x % 8
                row.append((byte >> bit) & 1 == 1)
            rows.append(row)
        glyphs.append((lsb, ascent, rows))

    fmt, order, pos = open_table(PCF_BDF_ENCODINGS)
    min2, max2, min1, max1, _ = struct.unpack_from(order + '5h', data, pos)
    pos += 10
    by_code = {}
    for byte1 in range(min1, max1 + 1):
        for byte2 in range(min2, max2 + 1):
            (index,) = struct.unpack_from(order + 'H', data, pos)
            pos += 2
            if index != 0xFFFF:
                by_code[(byte1 << 8) | byte2] = glyphs[index]
    return by_code


def table_text(glyphs):
    lines = []
    for code in range(33, 127):
        lsb, ascent, rows = glyphs[code]
        cell = [['.'] * CELL_WIDTH for _ in range(CELL_HEIGHT)]
        for y, row in enumerate(rows):
            for x, inked in enumerate(row):
                cx, cy = lsb + x, BASELINE - ascent + y
                if inked and 0 <= cx < CELL_WIDTH and 0 <= cy < CELL_HEIGHT:
                    cell[cy][cx] = '#'
        lines.append('Char %d' % code)
        lines.extend(''.join(row) for row in cell)
    return '\n'.join(lines) + '\n'


def main(argv):
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[3] != '--check'):
        sys.stderr.write('usage: font_glyph_table.py <6x13-ISO8859-1.pcf.gz> <table> [--check]\n')
        return 2
    text = table_text(read_pcf(argv[1]))
    if len(argv) == 4:
        with open(argv[2]) as table:
            if table.read() != text:
                sys.stderr.write(argv[2] + ' is not the glyph table of ' + argv[1] + '\n')
                return 1
        return 0
    with open(argv[2], 'w') as table:
        table.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
