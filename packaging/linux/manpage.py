#!/usr/bin/env python3
"""Writes a program's man page from the usage text in its source, so the page and --help cannot drift.

usage: manpage.py SOURCE MARKER TEMPLATE VERSION OUTPUT
The usage text is the run of C string literal lines that follows the first line holding MARKER in
SOURCE. TEMPLATE is the page with @SYNOPSIS@, @OPTIONS@ and @VERSION@ where the generated parts go.
"""
import re
import sys

LITERAL = re.compile(r'^\s*(?:return\s+)?"((?:[^"\\]|\\.)*)"\s*;?\s*$')


def usage_lines(source, marker):
    text = ""
    started = False
    for line in open(source, encoding="utf-8"):
        if not started:
            started = marker in line
            continue
        m = LITERAL.match(line)
        if not m:
            if text:
                break
            continue
        text += m.group(1).encode("latin-1", "backslashreplace").decode("unicode_escape")
    if not text:
        sys.exit(f"manpage.py: no usage text after '{marker}' in {source}")
    return text.splitlines()


def roff(text, option=False):
    text = text.replace("\\", "\\e")
    if option:
        text = text.replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def page(lines):
    # Options are "  --name ARG   what it does" with deeper-indented continuation lines; any other
    # line is prose, kept in its place (a line indented deeper than the one before continues it).
    synopsis, blocks = [], []
    for line in lines:
        if line.startswith("usage: ") or (synopsis and not blocks and re.match(r"^ {6,}\S", line)):
            synopsis.append(line.split(":", 1)[1].strip() if line.startswith("usage: ") else line.strip())
        elif re.match(r"^  \S", line) and re.search(r"\S {2,}\S", line):
            blocks.append(["option"] + re.split(r" {2,}", line.strip(), maxsplit=1))
        elif blocks and len(line) - len(line.lstrip()) > 2 and blocks[-1][0] == "option":
            blocks[-1][2] += " " + line.strip()
        elif blocks and blocks[-1][0] == "prose" and len(line) - len(line.lstrip()) > blocks[-1][2]:
            blocks[-1][1] += " " + line.strip()
        elif line.strip():
            blocks.append(["prose", line.strip(), len(line) - len(line.lstrip())])
    syn = "\n.br\n".join(".B " + roff(s.split(" ", 1)[0]) + ("\n" + roff(s.split(" ", 1)[1], True) if " " in s else "")
                        for s in synopsis)
    opts = ""
    for block in blocks:
        if block[0] == "option":
            opts += f".TP\n.B {roff(block[1], True)}\n{roff(block[2])}\n"
        else:
            opts += f".PP\n{roff(block[1])}\n"
    return syn, opts


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__.strip().splitlines()[2])
    source, marker, template, version, output = sys.argv[1:]
    syn, opts = page(usage_lines(source, marker))
    text = open(template, encoding="utf-8").read()
    text = text.replace("@SYNOPSIS@\n", syn + "\n").replace("@OPTIONS@\n", opts).replace("@VERSION@", version)
    with open(output, "w", encoding="utf-8") as out:
        out.write(text)


main()
