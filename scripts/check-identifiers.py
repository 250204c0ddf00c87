#!/usr/bin/env python3
"""Fails when C++ code holds a non-ASCII character outside string literals, character literals
and comments: a Cyrillic letter that looks Latin must never stand in a name.

Usage: check-identifiers.py FILE...  (prints file:line:column and the word for each one found)
"""
import sys


RAW_PREFIXES = ("R", "u8R", "uR", "UR", "LR")
ENCODING_PREFIXES = ("u8", "u", "U", "L")


def is_word_char(c):
    return c.isalnum() or c == "_" or ord(c) > 127


def code_outside_literals(text):
    """Yields (index, char) for every character of code proper."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif c in "\"'":
            i = _skip_quoted(text, i, c)
        elif c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            # A number: its digit separators (1'000) are no character literals.
            j = i + 1
            while j < n and (text[j].isalnum() or text[j] in "_.'" or (text[j] in "+-" and text[j - 1] in "eEpP")):
                j += 1
            yield from ((k, text[k]) for k in range(i, j))
            i = j
        elif is_word_char(c):
            j = i + 1
            while j < n and is_word_char(text[j]):
                j += 1
            word = text[i:j]
            if j < n and text[j] == '"' and word in RAW_PREFIXES:
                i = _skip_raw(text, j)
            elif j < n and text[j] in "\"'" and word in ENCODING_PREFIXES:
                i = _skip_quoted(text, j, text[j])
            else:
                yield from ((k, text[k]) for k in range(i, j))
                i = j
        else:
            yield i, c
            i += 1


def _skip_raw(text, quote):
    # R"delim( ... )delim"
    open_paren = text.find("(", quote + 1)
    if open_paren < 0:
        return quote + 1
    delim = text[quote + 1 : open_paren]
    end = text.find(")" + delim + '"', open_paren)
    return len(text) if end < 0 else end + len(delim) + 2


def _skip_quoted(text, i, quote):
    j, n = i + 1, len(text)
    while j < n and text[j] != quote and text[j] != "\n":
        j += 2 if text[j] == "\\" else 1
    return j + 1


def word_at(text, i):
    b = e = i
    while b > 0 and is_word_char(text[b - 1]):
        b -= 1
    while e < len(text) and is_word_char(text[e]):
        e += 1
    return text[b:e]


def main(paths):
    found = 0
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        reported_until = -1
        for i, c in code_outside_literals(text):
            if ord(c) > 127 and i >= reported_until:
                line = text.count("\n", 0, i) + 1
                column = i - (text.rfind("\n", 0, i) + 1) + 1
                print(f"{path}:{line}:{column}: non-ASCII character U+{ord(c):04X} in code: {word_at(text, i)}")
                found += 1
                reported_until = i
                while reported_until < len(text) and is_word_char(text[reported_until]):
                    reported_until += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
