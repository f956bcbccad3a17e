#!/usr/bin/env python3
"""Independent structural check of SWF files (standard library only).

Parses the header (also of SWF appended to an executable), inflates "CWS"
bodies, walks every tag header of the main timeline and of every DefineSprite
and checks that lengths stay inside their container, that sprites hold no
sprites, that each timeline ends with an End tag and that the header's file
length matches.

With --strict (which the tests use on our own output) it also checks what
files of other tools often get wrong or leave out:
  - every timeline, sprites included, ends with an End tag at its very end;
  - the frame counts of the header and of each DefineSprite equal the number
    of ShowFrame tags in their timelines;
  - tags of fixed size have that size (End, ShowFrame, FreeCharacter,
    RemoveObject, SetBackgroundColor, RemoveObject2);
  - the action records of DoAction and DoInitAction fill their tag exactly and
    end with the end flag; every branch lands on an action of its own code
    block (the list or a function body) or just after it; function bodies
    fit in their block; Push reads only entries of the last ConstantPool;
  - the fields of PlaceObject2 (and of PlaceObject3 up to its filters) that its
    flags announce, MATRIX and CXFORMWITHALPHA records included, fit in the tag
    (exactly, when there are no clip actions and no filters);
  - FrameLabel holds a terminated label and at most the anchor byte;
  - PlaceObject and RemoveObject bodies fit;
  - font tags (DefineFont, DefineFont2, DefineFontInfo, DefineFontInfo2):
    the offset table points at glyph shapes that parse up to the next
    offset, the code table and the layout (advances, bounds, kerning) fill
    the tag exactly, code tables of wide codes have an even length;
  - text tags (DefineText, DefineText2): bit counts of at most 32, every
    text record parses, the end byte is the tag's last byte, fonts are
    defined before use and glyph indexes exist in their fonts;
  - DefineEditText: the fields its flags announce fill the tag exactly;
  - DefineMorphShape and DefineMorphShape2: bounds, the offset of the end
    edges, the morph fill and line styles, every shape record of both edge
    lists (style indices within the arrays, no new styles, only moves among
    the end edges, the same number of edges in both), each list ending where
    the next part starts.

  - nothing stands between a timeline's last ShowFrame and its End (a
    player that runs such tags would show a last frame other than the one
    the file's frames give).

Prints one line per file; the exit status is 1 when any file has a problem.
With --display-list it also prints, for each file, the main timeline's
display list at the end of each frame ("frame N: depth:character ...") and
as it stands after every tag up to End ("end: ..."). With --describe it
also prints, one line each, what the settings of a movie's objects became:
the first fill and line style arrays of every shape (fill kinds, bitmap ids,
gradient interpolation and focal point, line widths, caps, joins, miter
limits and flags), every DefineEditText's flags, maximum length and
variable, and every FrameLabel with its anchor flag.

    scripts/check_swf.py [--strict] [--display-list] [--describe] FILE_OR_FOLDER...
"""
import os
import struct
import sys
import zlib


def find_signature(data):
    """Offset of the SWF signature: at 0, or behind an executable image."""
    if data[:3] in (b"FWS", b"CWS"):
        return 0
    if data[:2] != b"MZ" or len(data) < 64:
        return -1
    pe = struct.unpack_from("<I", data, 60)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        return -1
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    opt_size = struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + opt_size
    end = 0
    for i in range(sections):
        size, ptr = struct.unpack_from("<II", data, table + 40 * i + 16)
        end = max(end, size + ptr)
    pos = end
    while pos + 4 <= len(data):
        if data[pos:pos + 3] in (b"FWS", b"CWS"):
            return pos
        pos += 4
    return -1


STRICT = False
DESCRIBE = None

FIXED_SIZES = {0: 0, 1: 0, 3: 2, 5: 4, 9: 3, 28: 2}


class Short(Exception):
    pass


class Bits:
    """MSB-first bit reader over body[pos:end]."""

    def __init__(self, body, pos, end):
        self.body, self.pos, self.end, self.bit = body, pos, end, 0

    def u(self, n):
        v = 0
        for _ in range(n):
            if self.pos >= self.end:
                raise Short()
            v = (v << 1) | ((self.body[self.pos] >> (7 - self.bit)) & 1)
            self.bit += 1
            if self.bit == 8:
                self.bit, self.pos = 0, self.pos + 1
        return v

    def align(self):
        if self.bit:
            self.bit, self.pos = 0, self.pos + 1

    def byte_pos(self):
        self.align()
        return self.pos


def read_matrix(b):
    b.align()
    if b.u(1):
        n = b.u(5)
        b.u(2 * n)
    if b.u(1):
        n = b.u(5)
        b.u(2 * n)
    n = b.u(5)
    b.u(2 * n)
    return b.byte_pos()


def read_cxform_alpha(b):
    b.align()
    has_add, has_mult = b.u(1), b.u(1)
    n = b.u(4)
    b.u(n * 4 * (has_add + has_mult))
    return b.byte_pos()


def read_rect(b):
    b.align()
    n = b.u(5)
    b.u(4 * n)
    b.align()


def signed(b, n):
    v = b.u(n)
    return v - (1 << n) if n and v & (1 << (n - 1)) else v


def read_count(body, pos, end):
    pos = need(pos, 1, end)
    count = body[pos - 1]
    if count == 0xFF:
        pos = need(pos, 2, end)
        count = struct.unpack_from("<H", body, pos - 2)[0]
    return count, pos


def read_morph_fill(body, pos, end, code):
    """One MORPHFILLSTYLE; the position after it."""
    pos = need(pos, 1, end)
    kind = body[pos - 1]
    if kind == 0x00:
        return need(pos, 8, end)
    if kind in (0x10, 0x12):
        b = Bits(body, pos, end)
        read_matrix(b)
        pos = read_matrix(b)
        pos = need(pos, 1, end)
        stops = body[pos - 1] & 0x0F
        if stops < 1 or stops > 8:
            raise Bad("morph gradient with %d stops" % stops)
        return need(pos, 10 * stops, end)
    if kind in (0x40, 0x41, 0x42, 0x43):
        b = Bits(body, need(pos, 2, end), end)
        read_matrix(b)
        return read_matrix(b)
    raise Bad("morph fill type 0x%02x" % kind)


def read_morph_line(body, pos, end, code):
    pos = need(pos, 4, end)
    if code == 46:
        return need(pos, 8, end)
    pos = need(pos, 2, end)
    flags = body[pos - 2]
    join = (flags >> 4) & 3
    has_fill = flags & 0x08
    if join == 2:
        pos = need(pos, 2, end)
    if has_fill:
        return read_morph_fill(body, pos, end, code)
    return need(pos, 8, end)


def read_edges(b, fill_count, line_count, end_list):
    """The records of one morph edge list; the number of edges."""
    fill_bits, line_bits = b.u(4), b.u(4)
    if end_list and (fill_bits or line_bits):
        raise Bad("end edges with style bits")
    edges = 0
    while True:
        if b.u(1):
            straight = b.u(1)
            n = b.u(4) + 2
            if straight:
                if b.u(1):
                    b.u(2 * n)
                else:
                    b.u(1)
                    b.u(n)
            else:
                b.u(4 * n)
            edges += 1
            continue
        flags = b.u(5)
        if flags == 0:
            return edges
        if flags & 0x10:
            raise Bad("new styles in a morph edge list")
        if end_list and flags & 0x0E:
            raise Bad("style change among the end edges")
        if flags & 0x01:
            n = b.u(5)
            b.u(2 * n)
        for bit, bits, count, what in ((0x02, fill_bits, fill_count, "fill"), (0x04, fill_bits, fill_count, "fill"),
                                       (0x08, line_bits, line_count, "line")):
            if flags & bit:
                index = b.u(bits)
                if index > count:
                    raise Bad("%s style %d of %d" % (what, index, count))


def check_morph(body, pos, end, code):
    b = Bits(body, need(pos, 2, end), end)
    read_rect(b)
    read_rect(b)
    if code == 84:
        read_rect(b)
        read_rect(b)
        b.u(8)
    pos = b.byte_pos()
    pos = need(pos, 4, end)
    end_edges = pos + struct.unpack_from("<I", body, pos - 4)[0]
    if end_edges > end:
        raise Bad("end edges at %d beyond the tag" % end_edges)
    fills, pos = read_count(body, pos, end)
    for _ in range(fills):
        pos = read_morph_fill(body, pos, end, code)
    lines, pos = read_count(body, pos, end)
    for _ in range(lines):
        pos = read_morph_line(body, pos, end, code)
    b = Bits(body, pos, end_edges)
    start_count = read_edges(b, fills, lines, False)
    if b.byte_pos() != end_edges:
        raise Bad("start edges end at %d, the offset says %d" % (b.pos, end_edges))
    b = Bits(body, end_edges, end)
    end_count = read_edges(b, 0, 0, True)
    if b.byte_pos() != end:
        raise Bad("end edges end %d bytes before the tag's end" % (end - b.pos))
    if start_count != end_count:
        raise Bad("%d start edges, %d end edges" % (start_count, end_count))


class Bad(Exception):
    pass


def need(pos, n, end):
    if pos + n > end:
        raise Short()
    return pos + n


def string_end(body, pos, end):
    while pos < end and body[pos] != 0:
        pos += 1
    if pos >= end:
        raise Short()
    return pos + 1


def check_actions(body, pos, end):
    return walk_actions(body, pos, end) is None


def push_pool_indexes(body, pos, end):
    """The constant-pool indexes of a Push record's items."""
    indexes = []
    sizes = {1: 4, 2: 0, 3: 0, 4: 1, 5: 1, 6: 8, 7: 4}
    while pos < end:
        kind = body[pos]
        pos += 1
        if kind == 0:
            pos = string_end(body, pos, end)
        elif kind == 8:
            pos = need(pos, 1, end)
            indexes.append(body[pos - 1])
        elif kind == 9:
            pos = need(pos, 2, end)
            indexes.append(struct.unpack_from("<H", body, pos - 2)[0])
        elif kind in sizes:
            pos = need(pos, sizes[kind], end)
        else:
            raise Short()
    return indexes


def walk_actions(body, pos, end):
    """Walks every action record of a block: each fits, the block ends with the
    end flag at its end, branches land on a record of their own code block
    (the action list, or the body of a DefineFunction or DefineFunction2) or
    just after it, code blocks fit in their parent, and Push reads only
    constant-pool entries that the last ConstantPool defined. The problem, or
    None."""
    starts = set()
    branches = []  # (record start, target, innermost code block)
    blocks = [(pos, end)]  # code blocks still open: (start, end)
    pool = None
    while True:
        while len(blocks) > 1 and pos >= blocks[-1][1]:
            if pos > blocks[-1][1]:
                return "a function body ends inside an action record"
            blocks.pop()
        record = pos
        pos = need(pos, 1, end)
        code = body[pos - 1]
        if code == 0 and len(blocks) == 1:
            if pos != end:
                return "the end flag is not at the tag's end"
            starts.add(record)
            break
        starts.add(record)
        if code < 0x80:
            continue
        pos = need(pos, 2, end)
        length = struct.unpack_from("<H", body, pos - 2)[0]
        data = pos
        pos = need(pos, length, end)
        if code == 0x88:
            count = struct.unpack_from("<H", body, need(data, 2, pos) - 2)[0]
            q = data + 2
            for _ in range(count):
                q = string_end(body, q, pos)
            pool = count
        elif code == 0x96:
            for index in push_pool_indexes(body, data, pos):
                if pool is None or index >= pool:
                    return "Push at %d reads constant %d of a pool of %s" % (record, index, pool)
        elif code in (0x99, 0x9D):
            offset = struct.unpack_from("<h", body, need(data, 2, pos) - 2)[0]
            branches.append((record, pos + offset, blocks[-1]))
        elif code in (0x9B, 0x8E):
            size = struct.unpack_from("<H", body, pos - 2)[0]
            if pos + size > blocks[-1][1]:
                return "the function at %d is longer than its block" % record
            blocks.append((pos, pos + size))
    for record, target, (start, stop) in branches:
        if target < start or target > stop or (target != stop and target not in starts):
            return "the branch at %d lands at %d, not on an action of its block" % (record, target)
    return None


def check_place2(body, pos, end, code):
    flags = body[pos]
    pos = need(pos, 1, end)
    flags3 = 0
    if code == 70:
        pos = need(pos, 1, end)
        flags3 = body[pos - 1]
    pos = need(pos, 2, end)  # depth
    if flags & 0x02:
        pos = need(pos, 2, end)
    if flags & 0x04:
        pos = read_matrix(Bits(body, pos, end))
    if flags & 0x08:
        pos = read_cxform_alpha(Bits(body, pos, end))
    if flags & 0x10:
        pos = need(pos, 2, end)
    if flags & 0x20:
        pos = string_end(body, pos, end)
    if flags & 0x40:
        pos = need(pos, 2, end)
    if flags & 0x80 or flags3:
        return True  # clip actions and filters: their own grammar
    return pos == end


# Glyph counts of the fonts defined so far, by character id.
FONTS = {}


def read_glyph_shape(b):
    """One SHAPE of a font glyph: bit counts, records, end record."""
    b.align()
    fill_bits, line_bits = b.u(4), b.u(4)
    while True:
        if b.u(1):  # edge
            straight = b.u(1)
            n = b.u(4) + 2
            if straight:
                if b.u(1):
                    b.u(2 * n)
                else:
                    b.u(1)
                    b.u(n)
            else:
                b.u(4 * n)
            continue
        flags = b.u(5)
        if flags == 0:
            return b.byte_pos()
        if flags & 0x10:
            raise Short()  # new styles do not belong in a glyph
        if flags & 0x01:
            n = b.u(5)
            b.u(2 * n)
        if flags & 0x02:
            b.u(fill_bits)
        if flags & 0x04:
            b.u(fill_bits)
        if flags & 0x08:
            b.u(line_bits)


def check_glyphs(body, table, offsets, shapes_end, end):
    """Each shape starts at its offset and ends where the next begins."""
    for i, off in enumerate(offsets):
        pos = table + off
        stop = table + offsets[i + 1] if i + 1 < len(offsets) else shapes_end
        if pos > end or stop > end or pos > stop:
            return "glyph %d lies outside the tag" % i
        if read_glyph_shape(Bits(body, pos, stop)) != stop:
            return "glyph %d does not end at the next offset" % i
    return None


def check_font(body, start, end):
    fid = struct.unpack_from("<H", body, need(start, 2, end) - 2)[0]
    if end - start == 2:
        FONTS[fid] = 0
        return None
    first = struct.unpack_from("<H", body, need(start + 2, 2, end) - 2)[0]
    count = first // 2
    table = start + 2
    need(table, 2 * count, end)
    offsets = [struct.unpack_from("<H", body, table + 2 * i)[0] for i in range(count)]
    FONTS[fid] = count
    return check_glyphs(body, table, offsets, end, end)


def check_font2(body, start, end):
    pos = need(start, 4, end)
    fid = struct.unpack_from("<H", body, start)[0]
    flags = body[start + 2]
    wide_offsets, wide_codes, layout = flags & 0x08, flags & 0x04, flags & 0x80
    name_len = body[need(pos, 1, end) - 1]
    pos = need(pos + 1, name_len, end)
    count = struct.unpack_from("<H", body, need(pos, 2, end) - 2)[0]
    pos += 2
    FONTS[fid] = count
    if count == 0 and pos == end:
        return None  # a device font without glyphs
    size = 4 if wide_offsets else 2
    fmt = "<I" if wide_offsets else "<H"
    table = pos
    need(table, size * (count + 1), end)
    offsets = [struct.unpack_from(fmt, body, table + size * i)[0] for i in range(count)]
    code_table = table + struct.unpack_from(fmt, body, table + size * count)[0]
    if code_table > end:
        return "the code table offset lies outside the tag"
    fault = check_glyphs(body, table, offsets, code_table, end)
    if fault:
        return fault
    pos = need(code_table, count * (2 if wide_codes else 1), end)
    if layout:
        pos = need(pos, 6 + 2 * count, end)
        b = Bits(body, pos, end)
        for _ in range(count):
            b.align()
            n = b.u(5)
            b.u(4 * n)
        pos = need(b.byte_pos(), 2, end)
        kerning = struct.unpack_from("<H", body, pos - 2)[0]
        pos = need(pos, kerning * ((4 if wide_codes else 2) + 2), end)
    if pos != end:
        return "%d bytes after the font's tables" % (end - pos)
    return None


def check_font_info(body, start, end, code):
    pos = need(start, 3, end)
    name_len = body[start + 2]
    pos = need(pos, name_len + 1, end)
    flags = body[pos - 1]
    if code == 62:
        pos = need(pos, 1, end)
    if flags & 0x01 and (end - pos) % 2:
        return "a wide code table of an odd length"
    return None


def check_text(body, start, end, code):
    pos = need(start, 2, end)
    b = Bits(body, pos, end)
    n = b.u(5)
    b.u(4 * n)
    pos = read_matrix(Bits(body, b.byte_pos(), end))
    pos = need(pos, 2, end)
    glyph_bits, advance_bits = body[pos - 2], body[pos - 1]
    if glyph_bits > 32 or advance_bits > 32:
        return "bit counts above 32"
    font = None
    while True:
        pos = need(pos, 1, end)
        flags = body[pos - 1]
        if flags == 0:
            break
        if not flags & 0x80:
            return "a text record without its type bit"
        if flags & 0x08:
            font = struct.unpack_from("<H", body, need(pos, 2, end) - 2)[0]
            pos += 2
            if font not in FONTS:
                return "font %d is not defined" % font
        if flags & 0x04:
            pos = need(pos, 4 if code == 33 else 3, end)
        if flags & 0x01:
            pos = need(pos, 2, end)
        if flags & 0x02:
            pos = need(pos, 2, end)
        if flags & 0x08:
            pos = need(pos, 2, end)
        pos = need(pos, 1, end)
        count = body[pos - 1]
        if font is None:
            return "glyphs before any font"
        b = Bits(body, pos, end)
        for _ in range(count):
            index = b.u(glyph_bits)
            b.u(advance_bits)
            if index >= FONTS[font]:
                return "glyph %d beyond the %d glyphs of font %d" % (index, FONTS[font], font)
        pos = b.byte_pos()
    if pos != end:
        return "%d bytes after the end record" % (end - pos)
    return None


def check_edit_text(body, start, end):
    pos = need(start, 2, end)
    b = Bits(body, pos, end)
    n = b.u(5)
    b.u(4 * n)
    pos = need(b.byte_pos(), 2, end)
    f1, f2 = body[pos - 2], body[pos - 1]
    has_text, has_color, has_max, has_font = f1 & 0x80, f1 & 0x04, f1 & 0x02, f1 & 0x01
    has_class, has_layout = f2 & 0x80, f2 & 0x20
    if has_font:
        pos = need(pos, 2, end)
    if has_class:
        pos = string_end(body, pos, end)
    if has_font or has_class:
        pos = need(pos, 2, end)
    if has_color:
        pos = need(pos, 4, end)
    if has_max:
        pos = need(pos, 2, end)
    if has_layout:
        pos = need(pos, 9, end)
    pos = string_end(body, pos, end)
    if has_text:
        pos = string_end(body, pos, end)
    if pos != end:
        return "%d bytes after the texts" % (end - pos)
    return None


def describe_fill(body, pos, end, rgba):
    """One FILLSTYLE as text; the position after it."""
    pos = need(pos, 1, end)
    kind = body[pos - 1]
    if kind == 0x00:
        n = 4 if rgba else 3
        pos = need(pos, n, end)
        return "solid(%s)" % ",".join(str(c) for c in body[pos - n:pos]), pos
    if kind in (0x10, 0x12, 0x13):
        pos = read_matrix(Bits(body, pos, end))
        pos = need(pos, 1, end)
        head = body[pos - 1]
        spread, interp, stops = head >> 6, (head >> 4) & 3, head & 0x0F
        pos = need(pos, stops * (5 if rgba else 4), end)
        text = "gradient(0x%02x stops=%d spread=%d interpolation=%d" % (kind, stops, spread, interp)
        if kind == 0x13:
            pos = need(pos, 2, end)
            text += " focal=%.3f" % (struct.unpack_from("<h", body, pos - 2)[0] / 256.0)
        return text + ")", pos
    if kind in (0x40, 0x41, 0x42, 0x43):
        pos = need(pos, 2, end)
        bitmap = struct.unpack_from("<H", body, pos - 2)[0]
        pos = read_matrix(Bits(body, pos, end))
        return "bitmap(0x%02x id=%d %s)" % (kind, bitmap, "tiled" if kind in (0x40, 0x42) else "clipped"), pos
    raise Bad("fill type 0x%02x" % kind)


def describe_shape(body, start, end, code):
    pos = need(start, 2, end)
    ident = struct.unpack_from("<H", body, start)[0]
    b = Bits(body, pos, end)
    read_rect(b)
    pos = b.byte_pos()
    if code == 83:
        b = Bits(body, pos, end)
        read_rect(b)
        pos = need(b.byte_pos(), 1, end)
    rgba = code in (32, 83)
    count, pos = read_count(body, pos, end)
    fills = []
    for _ in range(count):
        text, pos = describe_fill(body, pos, end, rgba)
        fills.append(text)
    count, pos = read_count(body, pos, end)
    lines = []
    for _ in range(count):
        pos = need(pos, 2, end)
        width = struct.unpack_from("<H", body, pos - 2)[0]
        if code != 83:
            pos = need(pos, 4 if rgba else 3, end)
            lines.append("line(width=%d)" % width)
            continue
        pos = need(pos, 2, end)
        f1, f2 = body[pos - 2], body[pos - 1]
        start_cap, join, has_fill = f1 >> 6, (f1 >> 4) & 3, f1 & 0x08
        flags = [name for bit, name in ((0x04, "nohscale"), (0x02, "novscale"), (0x01, "pixelhinting")) if f1 & bit]
        if f2 & 0x04:
            flags.append("noclose")
        text = "line(width=%d startcap=%d join=%d endcap=%d" % (width, start_cap, join, f2 & 3)
        if join == 2:
            pos = need(pos, 2, end)
            text += " miter=%.2f" % (struct.unpack_from("<H", body, pos - 2)[0] / 256.0)
        if has_fill:
            fill, pos = describe_fill(body, pos, end, True)
            text += " fill=" + fill
        else:
            pos = need(pos, 4, end)
        lines.append(text + (" " + " ".join(flags) if flags else "") + ")")
    return "shape %d: fills [%s] lines [%s]" % (ident, "; ".join(fills), "; ".join(lines))


def describe_edit_text(body, start, end):
    ident = struct.unpack_from("<H", body, start)[0]
    b = Bits(body, need(start, 2, end), end)
    read_rect(b)
    pos = need(b.byte_pos(), 2, end)
    f1, f2 = body[pos - 2], body[pos - 1]
    names = ((f1, 0x40, "wordwrap"), (f1, 0x20, "multiline"), (f1, 0x10, "password"), (f1, 0x08, "readonly"),
             (f2, 0x40, "autosize"), (f2, 0x10, "noselect"), (f2, 0x08, "border"), (f2, 0x02, "html"),
             (f2, 0x01, "useoutlines"))
    flags = [name for byte, bit, name in names if byte & bit]
    has_font, has_class, has_color, has_max, has_layout = f1 & 0x01, f2 & 0x80, f1 & 0x04, f1 & 0x02, f2 & 0x20
    if has_font:
        pos = need(pos, 2, end)
    if has_class:
        pos = string_end(body, pos, end)
    if has_font or has_class:
        pos = need(pos, 2, end)
    color = ""
    if has_color:
        pos = need(pos, 4, end)
        color = " color=%s" % ",".join(str(c) for c in body[pos - 4:pos])
    maxlen = ""
    if has_max:
        pos = need(pos, 2, end)
        maxlen = " maxlength=%d" % struct.unpack_from("<H", body, pos - 2)[0]
    layout = ""
    if has_layout:
        pos = need(pos, 9, end)
        lm, rm, indent, leading = struct.unpack_from("<HHhh", body, pos - 8)
        layout = " align=%d leftmargin=%d rightmargin=%d indent=%d leading=%d" % (body[pos - 9], lm, rm, indent,
                                                                                    leading)
    var_end = string_end(body, pos, end)
    variable = body[pos:var_end - 1].decode("utf-8", "replace")
    return "edittext %d: flags [%s]%s%s%s variable=%s" % (ident, " ".join(flags), color, maxlen, layout, variable)


def describe_body(body, code, start, end, lines):
    try:
        if code in (2, 22, 32, 83):
            lines.append(describe_shape(body, start, end, code))
        elif code == 37:
            lines.append(describe_edit_text(body, start, end))
        elif code == 43:
            label_end = string_end(body, start, end)
            anchor = end - label_end == 1 and body[label_end] == 1
            lines.append("label %s%s" % (body[start:label_end - 1].decode("utf-8", "replace"),
                                         " anchor" if anchor else ""))
    except (Bad, Short, IndexError, struct.error) as e:
        lines.append("tag %d at %d: cannot describe: %s" % (code, start, e))


def check_body(body, code, start, end, problems):
    """Strict record checks of one tag body."""
    length = end - start
    where = "tag %d at %d" % (code, start)
    try:
        if code in FIXED_SIZES and length != FIXED_SIZES[code]:
            problems.append("%s: %d bytes, expected %d" % (where, length, FIXED_SIZES[code]))
        elif code in (12, 59):
            problem = walk_actions(body, start if code == 12 else need(start, 2, end), end)
            if problem:
                problems.append("%s: %s" % (where, problem))
        elif code in (26, 70) and not check_place2(body, start, end, code):
            problems.append("%s: fields do not fill the tag" % where)
        elif code == 4:
            read_matrix(Bits(body, need(start, 4, end), end))
        elif code == 43:
            pos = string_end(body, start, end)
            if end - pos > 1:
                problems.append("%s: %d bytes after the label" % (where, end - pos))
        elif code in (46, 84):
            check_morph(body, start, end, code)
        else:
            fault = None
            if code == 10:
                fault = check_font(body, start, end)
            elif code == 48:
                fault = check_font2(body, start, end)
            elif code in (13, 62):
                fault = check_font_info(body, start, end, code)
            elif code in (11, 33):
                fault = check_text(body, start, end, code)
            elif code == 37:
                fault = check_edit_text(body, start, end)
            elif code in (75, 91) and end - start >= 2:
                # DefineFont3 and DefineFont4 are not ours to check; their
                # ids make text that uses them valid.
                FONTS[struct.unpack_from("<H", body, start)[0]] = 0xFFFF
            if fault:
                problems.append("%s: %s" % (where, fault))
    except Short:
        problems.append("%s: fields run past the tag" % where)
    except Bad as e:
        problems.append("%s: %s" % (where, e))


def place_target(body, pos, end, code):
    """(depth, character id or None, replaces) of a placement tag."""
    if code == 4:
        need(pos, 4, end)
        char_id, depth = struct.unpack_from("<HH", body, pos)
        return depth, char_id, True
    if code == 26:
        need(pos, 3, end)
        flags = body[pos]
        depth = struct.unpack_from("<H", body, pos + 1)[0]
        char_id = None
        if flags & 2:
            need(pos + 3, 2, end)
            char_id = struct.unpack_from("<H", body, pos + 3)[0]
        return depth, char_id, not flags & 1
    need(pos, 4, end)
    flags, flags2 = body[pos], body[pos + 1]
    depth = struct.unpack_from("<H", body, pos + 2)[0]
    at = pos + 4
    if flags2 & 8 or (flags2 & 16 and flags & 2):
        at = string_end(body, at, end)
    char_id = None
    if flags & 2:
        need(at, 2, end)
        char_id = struct.unpack_from("<H", body, at)[0]
    return depth, char_id, not flags & 1


def display_text(shown):
    return " ".join("%d:%d" % (d, shown[d]) for d in sorted(shown))


def display_lists(body, start, end):
    """The main timeline's display list (depth: character) at the end of
    each frame, and as it stands once every tag up to End has run: a player
    that runs what follows the last ShowFrame shows that on the last frame."""
    shown, frames, pos = {}, [], start
    while pos + 2 <= end:
        code_len = struct.unpack_from("<H", body, pos)[0]
        code, length = code_len >> 6, code_len & 0x3F
        pos += 2
        if length == 0x3F:
            length = struct.unpack_from("<I", body, pos)[0]
            pos += 4
        if code == 0:
            break
        try:
            if code in (4, 26, 70):
                depth, char_id, replaces = place_target(body, pos, pos + length, code)
                if char_id is not None and (replaces or depth in shown):
                    shown[depth] = char_id
            elif code == 5 and length >= 4:
                shown.pop(struct.unpack_from("<H", body, pos + 2)[0], None)
            elif code == 28 and length >= 2:
                shown.pop(struct.unpack_from("<H", body, pos)[0], None)
        except (Short, Bad):
            pass
        if code == 1:
            frames.append(display_text(shown))
        pos += length
    return frames, display_text(shown)


def walk(body, start, end, depth, problems, counts, frames_claimed):
    pos = start
    shown = 0
    # Tags since the last ShowFrame: a timeline ends with its last frame.
    after_last = 0
    while pos < end:
        if pos + 2 > end:
            problems.append("tag header cut at %d" % pos)
            return
        code_len = struct.unpack_from("<H", body, pos)[0]
        code, length = code_len >> 6, code_len & 0x3F
        pos += 2
        if length == 0x3F:
            if pos + 4 > end:
                problems.append("long tag header cut at %d" % pos)
                return
            length = struct.unpack_from("<I", body, pos)[0]
            pos += 4
        if pos + length > end:
            problems.append("tag %d at %d runs past its container (%d > %d)" % (code, pos, pos + length, end))
            return
        counts[0] += 1
        if STRICT:
            check_body(body, code, pos, pos + length, problems)
        if DESCRIBE is not None:
            describe_body(body, code, pos, pos + length, DESCRIBE)
        if code == 1:
            shown += 1
            after_last = 0
        elif code != 0:
            after_last += 1
        if code == 39:
            if depth > 0:
                problems.append("DefineSprite inside a DefineSprite at %d" % pos)
            elif length < 4:
                problems.append("DefineSprite too short at %d" % pos)
            else:
                claimed = struct.unpack_from("<H", body, pos + 2)[0]
                walk(body, pos + 4, pos + length, depth + 1, problems, counts, claimed)
        if code == 0:
            if pos + length != end and STRICT:
                problems.append("End tag before the end of its timeline at %d" % pos)
            if STRICT and shown != frames_claimed:
                problems.append("timeline at depth %d claims %d frames and shows %d" % (depth, frames_claimed, shown))
            if STRICT and shown and after_last:
                problems.append("%d tags after the last ShowFrame of the timeline at depth %d" % (after_last, depth))
            return
        pos += length
    if depth == 0 or STRICT:
        problems.append("no End tag (depth %d)" % depth)


def check(path, lists=None):
    data = open(path, "rb").read()
    problems = []
    FONTS.clear()
    offset = find_signature(data)
    if offset < 0:
        return ["not a SWF file"], 0
    swf = data[offset:]
    if len(swf) < 8:
        return ["header cut"], 0
    sig, version, length = swf[:3], swf[3], struct.unpack_from("<I", swf, 4)[0]
    if sig == b"CWS":
        try:
            body = swf[:8] + zlib.decompress(swf[8:])
        except zlib.error as e:
            return ["inflate failed: %s" % e], 0
    else:
        body = swf
    if length != len(body):
        problems.append("header length %d, real %d" % (length, len(body)))
    if len(body) < 9:
        return problems + ["header cut"], 0
    nbits = body[8] >> 3
    rect_bytes = (5 + 4 * nbits + 7) // 8
    tags_start = 8 + rect_bytes + 4
    if tags_start > len(body):
        return problems + ["header cut"], 0
    frames = struct.unpack_from("<H", body, tags_start - 2)[0]
    counts = [0]
    walk(body, tags_start, len(body), 0, problems, counts, frames)
    if version == 0:
        problems.append("version 0")
    if lists is not None:
        lists.append(display_lists(body, tags_start, len(body)))
    return problems, counts[0]


def main(argv):
    global STRICT, DESCRIBE
    paths = []
    lists = False
    describe = False
    for arg in argv[1:]:
        if arg == "--strict":
            STRICT = True
            continue
        if arg == "--display-list":
            lists = True
            continue
        if arg == "--describe":
            describe = True
            continue
        if os.path.isdir(arg):
            paths += sorted(os.path.join(arg, n) for n in os.listdir(arg) if n.lower().endswith((".swf", ".exe")))
        else:
            paths.append(arg)
    bad = 0
    for path in paths:
        found = [] if lists else None
        DESCRIBE = [] if describe else None
        problems, tags = check(path, found)
        for line in DESCRIBE or []:
            print(line)
        if problems:
            bad += 1
            print("%s: FAIL: %s" % (path, "; ".join(problems)))
        else:
            print("%s: ok (%d tags)" % (path, tags))
        if found:
            frames, final = found[0]
            for i, text in enumerate(frames):
                print("frame %d: %s" % (i + 1, text))
            print("end: %s" % final)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
