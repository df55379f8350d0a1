#!/usr/bin/env python3
"""Collects the user-interface texts that the design documents quote for a (group, key).

Usage: harvest_texts.py DOC.md... > candidates.tsv

Writes one row per distinct (group, key, English, German) with where it was seen. German is
filled only where a document gives it next to the English text. Rows whose group had to be
guessed are marked in the "how" column; everything here is a candidate for a person to review:
the committed tables in src/resources are the source of the texts.
"""
import re
import sys
from collections import defaultdict

NAME = r"[A-Za-z0-9_()?]+"
QUOTE = r'"([^"\n]*)"'

# (`Group`, `Key`) "text"
PAIR = re.compile(r"\(`(" + NAME + r")`, `(" + NAME + r")`\)")
# `Group`/`Key`
SLASH = re.compile(r"`(" + NAME + r")`/`(" + NAME + r")`")
# `Key` "text"
BARE = re.compile(r"`(" + NAME + r")`\s*" + QUOTE)
GROUP_OF = re.compile(r"group `(" + NAME + r")`")
# After an English quote: how a German text is given beside it.
GERMAN_AFTER = [
    re.compile(r'^\s*\|\s*' + QUOTE + r"\s*\|"),          # table: | "en" | "de" |
    re.compile(r'^\s*\((?:German|DE) ' + QUOTE),            # "en" (German "de")
    re.compile(r'^\s*;\s*German ' + QUOTE),                 # "en"; German "de"
    re.compile(r'^\s*,\s*German ' + QUOTE),                 # "en", German "de"
    re.compile(r'^\s*\(' + QUOTE + r"\)"),                  # "en" ("de")
    re.compile(r'^\s*,\s*' + QUOTE + r"\)"),                # ("en", "de")
    re.compile(r'^ in English,? ' + QUOTE + r" in German"),
    re.compile(r'^\s*/\s*' + QUOTE),                     # "en" / "de"
]
# A text written before its name: "text" (`Group`/`Key`)
BEFORE = re.compile(QUOTE + r"\s*\($")
# Between a named key and its English text.
LEAD = re.compile(r'^\s*(?:\(|:|,|\|)?\s*(?:English\s+)?' + QUOTE)


def load_keys(text):
    """Group -> keys as the table-contents list gives them."""
    keys = {}
    for m in re.finditer(r"^- `(" + NAME + r")` \((\d+)\): (.*)$", text, re.M):
        keys[m.group(1)] = re.findall(r"`(" + NAME + r")`", m.group(3))
    return keys


def german_after(rest):
    for pattern in GERMAN_AFTER:
        m = pattern.match(rest)
        if m:
            return m.group(1)
    return ""


def table_row(line, add, where, upper, owners, info_table=False):
    """A table row naming keys in one cell, their texts in the next cells in order:
    | `G`/`K1`, `G`/`K2` | "en1", "en2" | "de1", "de2" |; a single key may carry a remark:
    | `G`/`K` (box titled `G`/`T`) | "en" | "de" |"""
    cells = [c.strip() for c in line.strip().strip("|").split("|")]
    for i, cell in enumerate(cells):
        named = SLASH.findall(cell) or PAIR.findall(cell)
        named = [(g, k) for g, k in named if g.upper() in upper]
        bare = re.fullmatch(r"`(" + NAME + r")`", cell)
        how = "table"
        if not named and bare and info_table:
            # The table of the database's tables: their descriptions are Database/"Info" + name.
            named = [("Database", "Info" + bare.group(1))]
        elif not named and bare and owners.get(bare.group(1).upper()):
            # A key alone: the contents tables list Shared rows so.
            groups = owners[bare.group(1).upper()]
            named = [("Shared" if "Shared" in groups else groups[0], bare.group(1))]
            how = "table" if len(groups) == 1 else "table-guessed"
        if not named or i + 1 >= len(cells):
            continue
        if re.search(QUOTE, re.sub(r"\([^)]*\)", "", cell)):
            return False
        en = re.findall(QUOTE, cells[i + 1])
        # Remarks in brackets may follow a text: "x" (with a leading blank)
        if re.sub(r"\([^)]*\)", "", re.sub(QUOTE, "", cells[i + 1])).strip(" ,;"):
            return False
        if len(en) == 1:
            named = named[:1]
        elif len(en) != len(named):
            return False
        de = re.findall(QUOTE, cells[i + 2]) if i + 2 < len(cells) else []
        if len(de) != len(named):
            de = [""] * len(named)
        for (g, k), e, d in zip(named, en, de):
            add(g, k, e, d, where, how)
        return True
    return False


def main(paths):
    docs = {p: open(p, encoding="utf-8").read() for p in paths}
    keys = {}
    for text in docs.values():
        if "Text table contents" in text:
            keys.update(load_keys(text))
    upper = {g.upper(): g for g in keys}
    owners = defaultdict(list)
    for g, ks in keys.items():
        for k in ks:
            owners[k.upper()].append(g)

    seen = defaultdict(list)

    def add(group, key, en, de, where, how):
        seen[(group, key, en, de, how)].append(where)

    for path, text in docs.items():
        info_table = False
        name = path.rsplit("/", 1)[-1].replace(".md", "")
        for number, line in enumerate(text.splitlines(), 1):
            where = f"{name}:{number}"
            taken = []
            if not line.startswith("|"):
                info_table = False
            elif re.match(r"^\| Table \| English \| German \|", line):
                info_table = True
            if line.startswith("|") and table_row(line, add, where, upper, owners, info_table):
                continue
            for pattern in (PAIR, SLASH):
                for m in pattern.finditer(line):
                    group, key = m.group(1), m.group(2)
                    if group.upper() not in upper:
                        continue
                    taken.append(m.span())
                    rest = line[m.end():]
                    q = LEAD.match(rest)
                    if not q:
                        b = BEFORE.search(line[:m.start()])
                        if b:
                            add(group, key, b.group(1), "", where, "explicit-before")
                        else:
                            add(group, key, "", "", where, "named")
                        continue
                    add(group, key, q.group(1), german_after(rest[q.end():]), where, "explicit")
            for m in BARE.finditer(line):
                if any(a <= m.start() < b for a, b in taken):
                    continue
                key, en = m.group(1), m.group(2)
                rest = line[m.end():]
                explicit = re.match(r"^[^`\"]{0,40}?(?:\(|of )group `(" + NAME + r")`", rest)
                if explicit and explicit.group(1).upper() in upper:
                    add(explicit.group(1), key, en, german_after(rest), where, "explicit")
                    continue
                groups = owners.get(key.upper(), [])
                if len(groups) == 1:
                    add(groups[0], key, en, german_after(rest), where, "unique-key")
                elif groups:
                    before = GROUP_OF.findall(line[:m.start()])
                    guess = before[-1] if before and before[-1] in groups else "|".join(groups)
                    add(guess, key, en, german_after(rest), where, "guessed")

    print("group\tkey\tenglish\tgerman\thow\twhere")
    for (group, key, en, de, how), wheres in sorted(seen.items()):
        print(f"{group}\t{key}\t{en}\t{de}\t{how}\t{' '.join(wheres[:6])}")
    listed = {(g.upper(), k.upper()) for g, ks in keys.items() for k in ks}
    extra = sorted({(g, k) for (g, k, *_rest) in seen
                    if "|" not in g and (g.upper(), k.upper()) not in listed})
    for g, k in extra:
        print(f"# not in the contents list: {g}\t{k}", file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1:])
