#!/usr/bin/env python3
"""Writes src/pdf/pdf_core_widths.cpp: the advance widths of the standard PDF fonts.

The widths come from the metric-compatible AFM files of Debian's fonts-urw-base35
(/usr/share/fonts/type1/urw-base35). Helvetica and Times are laid out in WinAnsiEncoding
order, Symbol and ZapfDingbats in their built-in encodings. Run once; the output is committed.
"""
import os
import sys

AFM_DIR = "/usr/share/fonts/type1/urw-base35"

WIN_ANSI = {
    32: "space", 33: "exclam", 34: "quotedbl", 35: "numbersign", 36: "dollar", 37: "percent",
    38: "ampersand", 39: "quotesingle", 40: "parenleft", 41: "parenright", 42: "asterisk",
    43: "plus", 44: "comma", 45: "hyphen", 46: "period", 47: "slash", 58: "colon",
    59: "semicolon", 60: "less", 61: "equal", 62: "greater", 63: "question", 64: "at",
    91: "bracketleft", 92: "backslash", 93: "bracketright", 94: "asciicircum",
    95: "underscore", 96: "grave", 123: "braceleft", 124: "bar", 125: "braceright",
    126: "asciitilde",
    128: "Euro", 130: "quotesinglbase", 131: "florin", 132: "quotedblbase", 133: "ellipsis",
    134: "dagger", 135: "daggerdbl", 136: "circumflex", 137: "perthousand", 138: "Scaron",
    139: "guilsinglleft", 140: "OE", 142: "Zcaron", 145: "quoteleft", 146: "quoteright",
    147: "quotedblleft", 148: "quotedblright", 149: "bullet", 150: "endash", 151: "emdash",
    152: "tilde", 153: "trademark", 154: "scaron", 155: "guilsinglright", 156: "oe",
    158: "zcaron", 159: "Ydieresis",
    160: "space", 161: "exclamdown", 162: "cent", 163: "sterling", 164: "currency", 165: "yen",
    166: "brokenbar", 167: "section", 168: "dieresis", 169: "copyright", 170: "ordfeminine",
    171: "guillemotleft", 172: "logicalnot", 173: "hyphen", 174: "registered", 175: "macron",
    176: "degree", 177: "plusminus", 178: "twosuperior", 179: "threesuperior", 180: "acute",
    181: "mu", 182: "paragraph", 183: "periodcentered", 184: "cedilla", 185: "onesuperior",
    186: "ordmasculine", 187: "guillemotright", 188: "onequarter", 189: "onehalf",
    190: "threequarters", 191: "questiondown",
}
DIGITS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
for i, name in enumerate(DIGITS):
    WIN_ANSI[48 + i] = name
for c in range(26):
    WIN_ANSI[65 + c] = chr(65 + c)
    WIN_ANSI[97 + c] = chr(97 + c)
UPPER = ["Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla",
         "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex",
         "Idieresis", "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis",
         "multiply", "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn",
         "germandbls"]
for i, name in enumerate(UPPER):
    WIN_ANSI[192 + i] = name
    lower = name.lower()
    WIN_ANSI[224 + i] = {"multiply": "divide", "germandbls": "ydieresis"}.get(name, lower)

# (table name, AFM file, kind)
FONTS = [
    ("ZapfDingbats", "D050000L", "dingbats"),
    ("Helvetica", "NimbusSans-Regular", "winansi"),
    ("Helvetica-Bold", "NimbusSans-Bold", "winansi"),
    ("Helvetica-Oblique", "NimbusSans-Italic", "winansi"),
    ("Helvetica-BoldOblique", "NimbusSans-BoldItalic", "winansi"),
    ("Times-Roman", "NimbusRoman-Regular", "winansi"),
    ("Times-Bold", "NimbusRoman-Bold", "winansi"),
    ("Times-Italic", "NimbusRoman-Italic", "winansi"),
    ("Times-BoldItalic", "NimbusRoman-BoldItalic", "winansi"),
    ("Symbol", "StandardSymbolsPS", "symbol"),
]


def read_afm(path):
    by_code, by_name = {}, {}
    with open(path, encoding="latin-1") as f:
        for line in f:
            if not line.startswith("C "):
                continue
            fields = {}
            for part in line.split(";"):
                part = part.strip().split()
                if len(part) >= 2:
                    fields[part[0]] = part[1]
            code, width, name = int(fields["C"]), int(float(fields["WX"])), fields["N"]
            by_name[name] = width
            if 0 <= code <= 255:
                by_code[code] = width
    return by_code, by_name


def table(kind, by_code, by_name):
    widths = [0] * 256
    if kind == "winansi":
        space = by_name["space"]
        for code in range(256):
            if code < 32:
                widths[code] = space
            elif code in (127, 129, 141, 143, 144, 157):
                widths[code] = 350
            else:
                widths[code] = by_name[WIN_ANSI[code]]
    elif kind == "symbol":
        undefined = set(range(127, 160)) | {240, 255}
        for code in range(256):
            if code < 32:
                widths[code] = by_name["space"]
            elif code in undefined:
                widths[code] = 0
            else:
                widths[code] = by_code[code]
    else:
        undefined = {127, 240, 255} | set(range(142, 161))
        for code in range(256):
            if code < 32 or code in undefined:
                widths[code] = 0
            else:
                widths[code] = by_code[code]
    return widths


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "pdf",
                       "pdf_core_widths.cpp")
    lines = ["// Generated by tools/gen_core_widths.py from the fonts-urw-base35 AFM files.",
             "// Do not edit by hand.", "", '#include "pdf/pdf_core_widths.h"', "",
             "namespace Pdf {", "", "const std::uint16_t CoreFontWidths[10][256] = {"]
    for name, afm, kind in FONTS:
        by_code, by_name = read_afm(os.path.join(AFM_DIR, afm + ".afm"))
        widths = table(kind, by_code, by_name)
        lines.append("    // " + name)
        lines.append("    {")
        for row in range(0, 256, 16):
            lines.append("        " + ", ".join(str(w) for w in widths[row:row + 16]) + ",")
        lines.append("    },")
    lines += ["};", "", "} // namespace Pdf", ""]
    with open(out, "w") as f:
        f.write("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
