#!/usr/bin/env python3
"""Fail when co_await stands inside a condition.

GCC 12 destroys the awaited temporary too early when co_await appears anywhere in
the parenthesised head of an if / while / do-while / for / switch, or in the
condition of a ?: expression; the coroutine then resumes through a dangling
handle. Bind the result to a local first:

    const bool ok = co_await link.SendPacket(...);
    if (ok) ...

Usage: check_co_await.py [PATH...]
With no PATH it scans src, tests, app and bench of this repository (leaving out the
guard's own fixtures). Exit 0 when clean, 1 when a co_await stands in a condition
(one "file:line: ..." message each), 2 on a usage error.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_DIRS = ("src", "tests", "app", "bench")
# Deliberately broken sources the guard's own test feeds it.
EXCLUDED_DIRS = (os.path.join(ROOT, "tests", "guard", "fixtures"),)
EXTENSIONS = (".cpp", ".cc", ".cxx", ".c++", ".h", ".hh", ".hpp", ".hxx", ".ipp", ".inl", ".tpp")

# Longest first, so that "<<=" wins over "<<" and "<".
PUNCTUATORS = sorted(
    """:: -> ->* .* ... == != <= >= <=> && || ++ -- << >> += -= *= /= %= &= |= ^= <<= >>=""".split(),
    key=len, reverse=True)
ASSIGNMENTS = {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="}
IDENT_RE = re.compile(r"[A-Za-z_][A-Za-z_0-9]*")
NUMBER_RE = re.compile(r"\.?[0-9](?:[eEpP][+-]|'[0-9A-Za-z_]|[0-9A-Za-z_.])*")
STRING_PREFIX_RE = re.compile(r"(?:u8|u|U|L)?R?")
RAW_OPEN_RE = re.compile(r'"([^()\\\s]{0,16})\(')

# Tokens that end the condition of a ?: when reading backwards from the '?'.
TERNARY_STOPS = {";", ",", "?", ":", "{", "}", "return", "co_return", "co_yield", "throw",
                 "case", "else", "do"} | ASSIGNMENTS


class Token:
    __slots__ = ("text", "line")

    def __init__(self, text, line):
        self.text = text
        self.line = line


def tokenize(src):
    """Identifiers, numbers and punctuators with their line; comments, string and
    character literals and non-#define preprocessor lines are dropped."""
    tokens = []
    i, n, line = 0, len(src), 1
    line_start = True  # only whitespace seen since the last newline
    while i < n:
        c = src[i]
        if c == "\n":
            line += 1
            i += 1
            line_start = True
            continue
        if c == "\\" and src.startswith("\n", i + 1):  # line splice
            line += 1
            i += 2
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if src.startswith("//", i):
            while i < n and src[i] != "\n":
                if src[i] == "\\" and src.startswith("\n", i + 1):
                    line += 1
                    i += 1
                i += 1
            continue
        if src.startswith("/*", i):
            end = src.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += src.count("\n", i, end)
            i = end
            continue
        if c == "#" and line_start:
            j = i + 1
            while j < n and src[j] in " \t":
                j += 1
            m = IDENT_RE.match(src, j)
            if not (m and m.group() == "define"):
                # #if, #include <...> and the like: skip the directive.
                while i < n and src[i] != "\n":
                    if src[i] == "\\" and src.startswith("\n", i + 1):
                        line += 1
                        i += 1
                    i += 1
                continue
        line_start = False
        m = IDENT_RE.match(src, i)
        if m:
            word = m.group()
            end = m.end()
            if end < n and src[end] in "\"'" and STRING_PREFIX_RE.fullmatch(word):
                i = end  # encoding prefix: the literal follows
                if "R" in word and src[end] == '"':
                    raw = RAW_OPEN_RE.match(src, end)
                    if raw:
                        close = src.find(")" + raw.group(1) + '"', raw.end())
                        close = n if close < 0 else close + len(raw.group(1)) + 2
                        line += src.count("\n", i, close)
                        i = close
                        continue
                continue
            tokens.append(Token(word, line))
            i = end
            continue
        m = NUMBER_RE.match(src, i)
        if m:  # also swallows digit separators (1'000) so they are not char literals
            tokens.append(Token(m.group(), line))
            i = m.end()
            continue
        if c in "\"'":
            j = i + 1
            while j < n and src[j] != c and src[j] != "\n":
                j += 2 if src[j] == "\\" else 1
            j = min(j, n)
            line += src.count("\n", i, j)  # spliced lines inside the literal
            i = j + 1 if j < n and src[j] == c else j  # unterminated: stop before the newline
            continue
        for p in PUNCTUATORS:
            if src.startswith(p, i):
                tokens.append(Token(p, line))
                i += len(p)
                break
        else:
            tokens.append(Token(c, line))
            i += 1
    return tokens


def find_in_heads(tokens, found):
    """Records each co_await inside an if/while/for/switch head in found (token
    index -> (line, what)); returns the indices of those heads' closing parentheses."""
    head_ends = set()
    for k, tok in enumerate(tokens):
        if tok.text not in ("if", "while", "for", "switch"):
            continue
        j = k + 1
        if tok.text == "if":
            while j < len(tokens) and tokens[j].text in ("constexpr", "consteval", "!"):
                j += 1
        if j >= len(tokens) or tokens[j].text != "(":
            continue
        depth = 0
        for j in range(j, len(tokens)):
            t = tokens[j].text
            if t == "(":
                depth += 1
            elif t == ")":
                depth -= 1
                if depth == 0:
                    head_ends.add(j)
                    break
            elif t == "co_await":
                found.setdefault(j, (tokens[j].line, tok.text + " condition"))
    return head_ends


def find_in_ternaries(tokens, head_ends, found):
    """Records each co_await in the condition of a ?: expression, read backwards
    from the '?' to where that operand starts."""
    for k, tok in enumerate(tokens):
        if tok.text != "?":
            continue
        depth = 0
        for j in range(k - 1, -1, -1):
            t = tokens[j].text
            if t in (")", "]"):
                if depth == 0 and j in head_ends:
                    break  # "if (c) x ? a : b": the head is not part of the operand
                depth += 1
            elif t in ("(", "["):
                if depth == 0:
                    break
                depth -= 1
            elif t == "co_await":
                found.setdefault(j, (tokens[j].line, "?: condition"))
            elif depth == 0 and t in TERNARY_STOPS:
                break


def check_file(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        tokens = tokenize(f.read())
    found = {}
    find_in_ternaries(tokens, find_in_heads(tokens, found), found)
    return [found[k] for k in sorted(found)]


def excluded(dirpath):
    """Excluded folders are skipped while walking; naming one (or a file in it) on
    the command line still scans it."""
    real = os.path.realpath(dirpath)
    return any(real == os.path.realpath(ex) for ex in EXCLUDED_DIRS)


def source_files(paths):
    for top in paths:
        if os.path.isfile(top):
            yield top
            continue
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames[:] = sorted(d for d in dirnames
                                 if not d.startswith(".")
                                 and not excluded(os.path.join(dirpath, d)))
            for name in sorted(filenames):
                if name.endswith(EXTENSIONS):
                    yield os.path.join(dirpath, name)


def main(argv):
    args = argv[1:]
    if any(a in ("-h", "--help") for a in args):
        print(__doc__.strip())
        return 0
    bad = [a for a in args if a.startswith("-")]
    if bad:
        print(f"check_co_await.py: unknown option {bad[0]}", file=sys.stderr)
        return 2
    if args:
        missing = [a for a in args if not os.path.exists(a)]
        if missing:
            print(f"check_co_await.py: no such file or folder: {missing[0]}", file=sys.stderr)
            return 2
        paths = args
        shown = lambda p: p
    else:
        paths = [os.path.join(ROOT, d) for d in DEFAULT_DIRS if os.path.isdir(os.path.join(ROOT, d))]
        shown = lambda p: os.path.relpath(p, ROOT)
    count = 0
    for path in source_files(paths):
        for line, what in check_file(path):
            print(f"{shown(path)}:{line}: co_await in {what}; bind the result to a local first")
            count += 1
    if count:
        print(f"{count} co_await found in conditions (GCC 12 destroys the awaited temporary too early)",
              file=sys.stderr)
        return 1
    print("no co_await inside conditions")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
