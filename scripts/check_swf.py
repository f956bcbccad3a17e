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
    end with the end flag;
  - the fields of PlaceObject2 (and of PlaceObject3 up to its filters) that its
    flags announce, MATRIX and CXFORMWITHALPHA records included, fit in the tag
    (exactly, when there are no clip actions and no filters);
  - FrameLabel holds a terminated label and at most the anchor byte;
  - PlaceObject and RemoveObject bodies fit.

Prints one line per file; the exit status is 1 when any file has a problem.

    scripts/check_swf.py [--strict] FILE_OR_FOLDER...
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
    while True:
        pos = need(pos, 1, end)
        code = body[pos - 1]
        if code == 0:
            return pos == end
        if code >= 0x80:
            pos = need(pos, 2, end)
            length = struct.unpack_from("<H", body, pos - 2)[0]
            pos = need(pos, length, end)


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


def check_body(body, code, start, end, problems):
    """Strict record checks of one tag body."""
    length = end - start
    where = "tag %d at %d" % (code, start)
    try:
        if code in FIXED_SIZES and length != FIXED_SIZES[code]:
            problems.append("%s: %d bytes, expected %d" % (where, length, FIXED_SIZES[code]))
        elif code == 12 and not check_actions(body, start, end):
            problems.append("%s: action records do not end with the end flag at the tag's end" % where)
        elif code == 59 and not check_actions(body, need(start, 2, end), end):
            problems.append("%s: action records do not end with the end flag at the tag's end" % where)
        elif code in (26, 70) and not check_place2(body, start, end, code):
            problems.append("%s: fields do not fill the tag" % where)
        elif code == 4:
            read_matrix(Bits(body, need(start, 4, end), end))
        elif code == 43:
            pos = string_end(body, start, end)
            if end - pos > 1:
                problems.append("%s: %d bytes after the label" % (where, end - pos))
    except Short:
        problems.append("%s: fields run past the tag" % where)


def walk(body, start, end, depth, problems, counts, frames_claimed):
    pos = start
    shown = 0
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
        if code == 1:
            shown += 1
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
            return
        pos += length
    if depth == 0 or STRICT:
        problems.append("no End tag (depth %d)" % depth)


def check(path):
    data = open(path, "rb").read()
    problems = []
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
    return problems, counts[0]


def main(argv):
    global STRICT
    paths = []
    for arg in argv[1:]:
        if arg == "--strict":
            STRICT = True
            continue
        if os.path.isdir(arg):
            paths += sorted(os.path.join(arg, n) for n in os.listdir(arg) if n.lower().endswith((".swf", ".exe")))
        else:
            paths.append(arg)
    bad = 0
    for path in paths:
        problems, tags = check(path)
        if problems:
            bad += 1
            print("%s: FAIL: %s" % (path, "; ".join(problems)))
        else:
            print("%s: ok (%d tags)" % (path, tags))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
