#!/usr/bin/env python3
"""Helpers for the build's font steps (standard library only).

The fonts themselves are cut by fontTools (Debian's python3-fonttools, run
as `/usr/bin/python3 -m fontTools.subset`); this script prepares what those
steps need and what ships beside the fonts.

  japanese-chars OUTPUT LIST SOURCES_FILE
      Writes the characters of the Japanese face as "U+XXXX" lines, the form
      fontTools.subset --unicodes-file reads: every non-ASCII character of
      the launcher's sources (SOURCES_FILE names them, one path a line) and
      of LIST, every kana, the CJK symbols and punctuation, the full-width
      and half-width forms, and the first level of JIS X 0208 kanji, which
      covers the kanji of everyday names and words. OUTPUT is rewritten only
      when its content changes, so that an edit that adds no character does
      not cut the large face again.

  char-list OUTPUT TEXT_FILE...
      Writes the CJK characters (U+3000..U+9FFF, U+FF00..U+FFEF) found in
      the text files as a character list for assets/japanese_chars.txt.

  licence OUTPUT INTER_COPYRIGHT NOTO_COPYRIGHT
      Writes the licence file shipped beside the launcher for its embedded
      faces, from the Debian packages' copyright files.
"""

import sys

# Ranges every Japanese text may need, whether or not a text uses them yet.
FIXED_RANGES = (
    (0x3000, 0x303F),  # CJK symbols and punctuation
    (0x3041, 0x3096),  # hiragana
    (0x30A1, 0x30FA),  # katakana
    (0x30FC, 0x30FC),  # prolonged sound mark
    (0xFF01, 0xFF5E),  # full-width ASCII forms
    (0xFF61, 0xFF9F),  # half-width punctuation and katakana
)

LIST_HEADER = (
    "# Characters of the launcher's Japanese texts, including texts not yet in the\n"
    "# sources. The build adds them to the embedded Japanese face; lines starting\n"
    "# with '#' and ASCII characters are ignored.\n"
)


def is_cjk(code):
    return 0x3000 <= code <= 0x9FFF or 0xFF00 <= code <= 0xFFEF


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def non_ascii(text):
    return {ord(c) for c in text if ord(c) > 0x7F}


def list_chars(path):
    chars = set()
    for line in read_text(path).splitlines():
        if not line.startswith("#"):
            chars |= non_ascii(line)
    return chars


def jis_level1_kanji():
    """JIS X 0208 rows 16 to 47, through the EUC-JP codec."""
    chars = set()
    for row in range(16, 48):
        for cell in range(1, 95):
            try:
                chars.add(ord(bytes((0xA0 + row, 0xA0 + cell)).decode("euc_jp")))
            except UnicodeDecodeError:
                pass  # row 47 ends early
    return chars


def write_if_changed(path, content):
    try:
        if read_text(path) == content:
            return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(content)


def japanese_chars(output, list_path, sources_file):
    chars = list_chars(list_path) | jis_level1_kanji()
    for first, last in FIXED_RANGES:
        chars |= set(range(first, last + 1))
    for source in read_text(sources_file).splitlines():
        if source.strip():
            chars |= non_ascii(read_text(source.strip()))
    lines = ["# Characters of the embedded Japanese face, for fontTools.subset --unicodes-file"]
    lines += ["U+%04X" % c for c in sorted(chars)]
    write_if_changed(output, "\n".join(lines) + "\n")


def char_list(output, text_files):
    chars = set()
    for path in text_files:
        chars |= {c for c in non_ascii(read_text(path)) if is_cjk(c)}
    ordered = "".join(chr(c) for c in sorted(chars))
    rows = [ordered[i:i + 40] for i in range(0, len(ordered), 40)]
    write_if_changed(output, LIST_HEADER + "\n".join(rows) + "\n")


def licence(output, inter_copyright, noto_copyright):
    text = (
        "Fonts embedded in the Vosca Kelpa launcher\n"
        "==========================================\n\n"
        "The launcher carries subsets of these typefaces, each licensed under the\n"
        "SIL Open Font License, Version 1.1:\n\n"
        "- Inter (regular and semibold faces, and the accent face derived from the\n"
        "  regular one), by The Inter Project Authors.\n"
        "- Noto Sans CJK JP (the Japanese face).\n\n"
        "The copyright and licence statements of both typefaces follow, as Debian\n"
        "ships them with its fonts-inter and fonts-noto-cjk packages.\n\n"
        "Inter\n-----\n\n" + read_text(inter_copyright).rstrip("\n") + "\n\n"
        "Noto Sans CJK\n-------------\n\n" + read_text(noto_copyright).rstrip("\n") + "\n"
    )
    write_if_changed(output, text)


def main(argv):
    if len(argv) == 5 and argv[1] == "japanese-chars":
        japanese_chars(argv[2], argv[3], argv[4])
    elif len(argv) >= 4 and argv[1] == "char-list":
        char_list(argv[2], argv[3:])
    elif len(argv) == 5 and argv[1] == "licence":
        licence(argv[2], argv[3], argv[4])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
