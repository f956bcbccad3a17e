#!/usr/bin/env python3
"""Independent structural check of SWF files (standard library only).

Parses the header (also of SWF appended to an executable), inflates "CWS"
bodies, walks every tag header of the main timeline and of every DefineSprite
and checks that lengths stay inside their container, that sprites hold no
sprites, that each timeline ends with an End tag and that the header's file
length matches. Files of other tools often leave a sprite without its End
tag; that counts only with --strict, which the tests use on our own output. Prints one line per file; the exit status is 1 when any file
has a problem.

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


def walk(body, start, end, depth, problems, counts):
    pos = start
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
        if code == 39:
            if depth > 0:
                problems.append("DefineSprite inside a DefineSprite at %d" % pos)
            elif length < 4:
                problems.append("DefineSprite too short at %d" % pos)
            else:
                walk(body, pos + 4, pos + length, depth + 1, problems, counts)
        if code == 0:
            if pos + length != end and depth > 0 and STRICT:
                problems.append("End tag before the end of a sprite at %d" % pos)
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
    counts = [0]
    walk(body, tags_start, len(body), 0, problems, counts)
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
