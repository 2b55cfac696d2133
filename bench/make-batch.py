#!/usr/bin/env python3
"""Write a deterministic form batch for the formsplit benchmark.

The batch is:

    <?xml version='1.0' encoding='ibm852'?>
    <nyomtatvanyok xmlns='http://example.invalid/forms'>
    <pelk>
    <program>bench</program>
    </pelk>
    <nyomtatvany>
    <mezo eazon='1'>...</mezo>          (--lines field lines per form)
    ...
    </nyomtatvany>
    ...                                 (--forms forms)
    </nyomtatvanyok>

Every line ends with CR LF. Field lines are exactly --width bytes before the
CR LF and carry some code page 852 letters (bytes >= 0x80). With --one-line a
form is a single line: <nyomtatvany><mezo ...>...</mezo>...</nyomtatvany>.
The same arguments always give the same bytes.

Prints "FORMS BYTES" (forms written, size of the file) on stdout.
"""

import argparse
import sys

CRLF = b"\r\n"
HEADER = [
    b"<?xml version='1.0' encoding='ibm852'?>",
    b"<nyomtatvanyok xmlns='http://example.invalid/forms'>",
    b"<pelk>",
    b"<program>bench</program>",
    b"</pelk>",
]
FORM_OPEN = b"<nyomtatvany>"
FORM_CLOSE = b"</nyomtatvany>"
BATCH_CLOSE = b"</nyomtatvanyok>"

# Plain letters plus code page 852 letters: 0x82 e-acute, 0xA0 a-acute,
# 0x8B o-double-acute, 0xA1 i-acute, 0x81 u-umlaut, 0x94 o-umlaut,
# 0xFB u-double-acute, 0xA2 o-acute. No '<', '>' or '&'.
ALPHABET = (b"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789"
            b"\x82\xa0\x8b\xa1\x81\x94\xfb\xa2")
POOL_SIZE = 1009  # prime, so pool lines repeat with a long period


class Lcg:
    """Small deterministic generator (no dependence on Python's random)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state >> 8


def filler(rng, size):
    return bytes(ALPHABET[rng.next() % len(ALPHABET)] for _ in range(size))


def field(eazon, width, fill, tag=b""):
    """One field of exactly `width` bytes; the text comes from `fill`."""
    head = b"<mezo eazon='%d'>" % eazon
    tail = b"</mezo>"
    room = width - len(head) - len(tail) - len(tag)
    if room < 0 or room > len(fill):
        raise SystemExit(f"--width {width} does not fit a field line")
    return head + tag + fill[:room] + tail


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out", help="file to write")
    ap.add_argument("--forms", type=int, required=True)
    ap.add_argument("--lines", type=int, default=100,
                    help="field lines per form (fields per form with --one-line)")
    ap.add_argument("--width", type=int, default=100,
                    help="bytes per field, CR LF not counted")
    ap.add_argument("--one-line", action="store_true",
                    help="write each form as one single line")
    ap.add_argument("--seed", type=int, default=852)
    a = ap.parse_args()
    if a.forms < 0 or a.lines < 1:
        ap.error("--forms must be >= 0 and --lines >= 1")

    rng = Lcg(a.seed)
    pool = [field(1 + i % 90, a.width, filler(rng, a.width))
            for i in range(POOL_SIZE)]
    text = filler(rng, 1 << 16)
    sep = b"" if a.one_line else CRLF
    total = 0
    with open(a.out, "wb", buffering=1 << 20) as f:
        def put(b):
            nonlocal total
            f.write(b)
            total += len(b)

        put(CRLF.join(HEADER) + CRLF)
        for n in range(1, a.forms + 1):
            # The first field names the form, so no two forms are equal.
            at = (n * 131) % 4096
            first = field(0, a.width, text[at:at + a.width], b"F%08d " % n)
            start = (n * 7919) % POOL_SIZE
            rest = [pool[(start + j) % POOL_SIZE] for j in range(a.lines - 1)]
            put(FORM_OPEN + sep + sep.join([first] + rest) + sep + FORM_CLOSE
                + CRLF)
        put(BATCH_CLOSE + CRLF)
    print(a.forms, total)


if __name__ == "__main__":
    sys.exit(main())
