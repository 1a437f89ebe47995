#!/usr/bin/env python3
"""Hostile pages for bench/hostile_input.sh, and what the parse command must make of them.

    hostile_input.py make CASE FILE       writes the page of CASE
    hostile_input.py expect FILE CODEPAGE [HOSTFILTER]   prints the expected picture list

The expectation is worked out here, in Python, straight from the rules of the parse
command (scan, split steps, passes), independently of the C++ core."""
import random
import re
import sys

PICTURE_HOST = b"img.alicdn.com"
PLACEHOLDER = PICTURE_HOST + b"/tps/i4/T10B2IXb4cXXcHmcPq-85-85.gif"
MB = 1 << 20


def realistic_page(size, seed, line_ends=True):
    """Item-description markup with Chinese text, a picture every ~150 bytes, a quarter
    of them on other hosts, some in single quotes and some with a scheme."""
    rng = random.Random(seed)
    words = ["宝贝详情", "尺码", "颜色分类：黑色", "包邮", "正品保证"]
    parts, total, n = [], 0, 0
    while total < size:
        host = PICTURE_HOST if rng.random() < 0.75 else rng.choice([b"gdp.alicdn.com", b"other.example"])
        ext = rng.choice([b".jpg", b".png", b".gif", b".jpg_400x400.jpg", b".webp"])
        scheme = rng.choice([b"", b"https:", b"http:"])
        quote = b'"' if rng.random() < 0.9 else b"'"
        text = rng.choice(words).encode(rng.choice(["utf-8", "gbk"]))
        piece = (b'<p class="desc">' + text + b"</p><img src=" + quote + scheme + b"//" + host
                 + b"/imgextra/i%d/%d/O1CN01%x" % (n % 4, n, n * 7919) + ext + quote + b">")
        if line_ends:
            piece += rng.choice([b"\r\n", b"\n", b"\r", b""])
        parts.append(piece)
        total += len(piece)
        n += 1
    return b"".join(parts)


def planted(garbage, seed, count):
    """Garbage with clean picture sources put in at random places."""
    rng = random.Random(seed)
    cuts = sorted(rng.randrange(len(garbage)) for _ in range(count))
    out, last = [], 0
    for k, cut in enumerate(cuts):
        out += [garbage[last:cut], b'"//' + PICTURE_HOST + b"/planted/%d.jpg\"" % k]
        last = cut
    out.append(garbage[last:])
    return b"".join(out)


def random_bytes(size, seed):
    return random.Random(seed).randbytes(size)


def make(case):
    if case == "empty":
        return b""  # the fixed cost of the program, for scale
    if case == "page64":
        return realistic_page(64 * MB, 1)
    if case == "oneline10":
        return realistic_page(10 * MB, 2, line_ends=False)
    if case == "longaddress10":
        return b'<img src="//' + PICTURE_HOST + b"/" + b"x" * (10 * MB) + b'.jpg">'
    if case == "binary16":
        return planted(random_bytes(16 * MB, 3), 3, 2000)
    if case == "badgbk16":
        # Lead bytes without valid trail bytes, lone high bytes, and "_START"/"_END"
        # right behind lead bytes.
        rng = random.Random(4)
        chunks = [rng.choice([b"\x81", b"\xfe\x7f", b"\xb0_START", b"\xb0\xb0_END", b"\xff", b"\x80", b"\xcc",
                              b"\xcc\xe1", b"a", b"//", b'"', b".jpg", b"\r", b"\n"]) for _ in range(4 * MB)]
        return planted(b"".join(chunks), 4, 2000)
    if case == "badutf8_16":
        rng = random.Random(5)
        chunks = [rng.choice([b"\xc0\xaf", b"\xe0\x80\xaf", b"\xed\xa0\x80", b"\xf8\x88\x80\x80\x80", b"\x80",
                              b"\xbf", b"\xfe", b"\xe5\x9b", b"\xe5\x9b\xbe", b"//", b'"', b".png", b"\n"])
                  for _ in range(4 * MB)]
        return planted(b"".join(chunks), 5, 2000)
    if case == "nul16":
        # NUL bytes everywhere outside and inside captures: the first NUL that a
        # capture takes ends the collected text.
        rng = random.Random(6)
        chunks = [rng.choice([b"\x00", b"\x00\x00\x00", b"<p>", b"</p>", b" "]) for _ in range(2 * MB)]
        page = planted(b"".join(chunks), 6, 2000)
        return page + b'<img src="//' + PICTURE_HOST + b'/after\x00nul.jpg">' + page
    raise SystemExit("unknown case: " + case)


# --- the expectation -------------------------------------------------------------

LINE_END = re.compile(rb"\r\n|\r|\n")


def lines_of(text):
    text = text.split(b"\x00", 1)[0]
    if not text:
        return []
    pieces = LINE_END.split(text)
    if pieces[-1] == b"":
        pieces.pop()  # a final line end has no empty line behind it
    return pieces


def scan(code):
    """Positions 1..L-2 are visited; capture from the second slash of a pair to a quote."""
    visited = len(code) - 2
    out, pos = [], 0
    while pos < visited:
        pair = code.find(b"//", pos, visited + 1)
        if pair < 0:
            break
        start = pair + 1
        if start >= visited:
            break
        quote = code.find(b'"', start, visited)
        stop = visited if quote < 0 else quote
        out.append(code[start:stop])
        pos = stop + 1
    return b"".join(out)


def starts_character(text, at, gbk):
    """In GBK a byte that can be a trail byte begins a character only when an even run
    of lead bytes stands before it (each lead byte there pairs with the next)."""
    trail = 0x40 <= text[at] <= 0x7E or 0x80 <= text[at] <= 0xFE
    if not gbk or not trail:
        return True
    run = 0
    while at - run - 1 >= 0 and 0x81 <= text[at - run - 1] <= 0xFE:
        run += 1
    return run % 2 == 0


def replace_all(text, pattern, replacement, gbk):
    out, done, at = [], 0, text.find(pattern)
    while at >= 0:
        if starts_character(text, at, gbk):
            out += [text[done:at], replacement]
            done = at + len(pattern)
            at = text.find(pattern, done)
        else:
            at = text.find(pattern, at + 1)
    out.append(text[done:])
    return b"".join(out)


def split_step(lines, pattern, replacement, gbk):
    normalised = b"".join(line + b"\r\n" for line in lines)
    if not pattern or pattern not in normalised:
        return lines
    return lines_of(replace_all(normalised, pattern, replacement, gbk))


def deleting_pass(lines, drop, write_back):
    """Every line is examined once, the one that moves up behind a deleted line too."""
    out = []
    for line in lines:
        read = line[:4096]
        if not drop(read):
            out.append(read if write_back else line)
    return out


def expect(code, gbk, host_filter):
    lines = lines_of(scan(code))
    for pattern in (b".jpg", b".gif", b".png", b"_START", b"_END"):
        lines = split_step(lines, pattern, pattern + b"\n", gbk)
    lines = split_step(lines, host_filter, b"\n" + host_filter, gbk)
    lines = [line[:4096] if b"http:/" in line[:4096] else b"http:/" + line[:4096] for line in lines]
    lines = lines[:-1]
    lines = deleting_pass(lines, lambda line: PLACEHOLDER in line, False)
    lines = deleting_pass(lines, lambda line: not host_filter or host_filter not in line, True)
    lines = deleting_pass(lines, lambda line: host_filter + b"/tps" in line, False)
    return b"".join(line[:4096] + b"\n" for line in lines)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "make":
        with open(sys.argv[3], "wb") as out:
            out.write(make(sys.argv[2]))
    elif len(sys.argv) in (4, 5) and sys.argv[1] == "expect":
        with open(sys.argv[2], "rb") as page:
            code = page.read()
        host = sys.argv[4].encode() if len(sys.argv) == 5 else b"/" + PICTURE_HOST
        sys.stdout.buffer.write(expect(code, sys.argv[3].upper() == "GBK", host))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
