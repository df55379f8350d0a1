#!/usr/bin/env python3
"""Round trip between the built-in text tables and a tab-separated sheet for editing.

  texts_table.py export > texts.tsv     group, key, English, German (one row per entry)
  texts_table.py import < texts.tsv     rewrites the group files of src/resources/texts/en and de
                                        (one file per group; the build gathers them)

The C++ tables stay the source; the sheet only makes reviewing and translating easier. Rows keep
their order; a key that a group holds twice (SessionReport/DateFrom) is paired by occurrence.
In the sheet, a line feed inside a text is written as \\n and a tab as \\t.
"""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
WIDTH = 100

LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
ROW = re.compile(r"\{((?:\s*" + LITERAL.pattern + r")+)\s*,((?:\s*" + LITERAL.pattern + r")+)\s*\}",
                 re.S)


def unescape(text):
    return re.sub(r'\\(["\\nt])', lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)),
                  text)


def escape(text):
    return text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")


def group_files(lang):
    """The group files of the language, in the order the build gathers them."""
    folder = os.path.join(ROOT, "src", "resources", "texts", lang)
    return sorted((f for f in os.listdir(folder) if f.endswith(".inc")), key=str.lower)


def read_source(lang):
    """The table's rows: the files of its groups in order, then the end of the table."""
    folder = os.path.join(ROOT, "src", "resources", "texts", lang)
    texts = [open(os.path.join(folder, f), encoding="utf-8").read() for f in group_files(lang)]
    return "".join(texts) + '    {"_END_", ""},\n'


def read_table(lang):
    source = read_source(lang)
    rows = []
    for m in ROW.finditer(source):
        first = "".join(unescape(s) for s in LITERAL.findall(m.group(1)))
        second = "".join(unescape(s) for s in LITERAL.findall(m.group(3)))
        rows.append((first, second))
    return rows


def entries(rows):
    """(group, key, occurrence) -> text, in table order."""
    out = {}
    group = ""
    for first, second in rows:
        if first.upper() == "_END_":
            break
        if first.upper() == "_GROUP_":
            group = second
            out[(group, None, 0)] = None
            continue
        n = 0
        while (group, first.upper(), n) in {(g, k.upper() if k else k, i) for g, k, i in out}:
            n += 1
        out[(group, first, n)] = second
    return out


def export():
    en = entries(read_table("en"))
    de = entries(read_table("de"))
    de_by = {(g, k.upper() if k else k, n): t for (g, k, n), t in de.items()}
    print("group\tkey\tenglish\tgerman")
    for (g, k, n), text in en.items():
        if k is None:
            continue
        german = de_by.get((g, k.upper(), n), "")
        print("\t".join([g, k, escape_sheet(text), escape_sheet(german or "")]))
    missing = set(de_by) - {(g, k.upper() if k else k, n) for g, k, n in en}
    for item in sorted(missing, key=str):
        print(f"# only in the German table: {item}", file=sys.stderr)


def escape_sheet(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def unescape_sheet(text):
    return re.sub(r"\\([\\nt])", lambda m: {"n": "\n", "t": "\t", "\\": "\\"}[m.group(1)], text)


def cpp_row(first, second):
    head = f'    {{"{escape(first)}", '
    body = f'"{escape(second)}"}},'
    if len(head) + len(body) <= WIDTH:
        return head + body + "\n"
    # Long texts are split into adjacent literals at blanks.
    lines = [f'    {{"{escape(first)}",']
    words = re.split(r"(?<= )", second)
    current = ""
    for word in words:
        if current and len(escape(current + word)) + 9 > WIDTH:
            lines.append(f'     "{escape(current)}"')
            current = ""
        current += word
    lines.append(f'     "{escape(current)}"}},')
    return "\n".join(lines) + "\n"


def write(lang, rows):
    folder = os.path.join(ROOT, "src", "resources", "texts", lang)
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        if old.endswith(".inc"):
            os.remove(os.path.join(folder, old))
    groups = []
    for g, k, text in rows:
        if not groups or groups[-1][0] != g:
            groups.append((g, []))
        groups[-1][1].append(cpp_row(k, text))
    for g, body in groups:
        with open(os.path.join(folder, g + ".inc"), "w", encoding="utf-8") as f:
            f.write(f'    {{"_GROUP_", "{g}"}},\n' + "".join(body))


def do_import():
    en, de = [], []
    for line in sys.stdin.read().splitlines()[1:]:
        if not line.strip():
            continue
        g, k, e, d = line.split("\t")
        en.append((g, k, unescape_sheet(e)))
        de.append((g, k, unescape_sheet(d)))
    write("en", en)
    write("de", de)


if __name__ == "__main__":
    {"export": export, "import": do_import}[sys.argv[1]]()
