#!/usr/bin/env python3
"""Derives the font the printed forms use from an installed TrueType font.

A PDF writer records, for each glyph it embeds, the one character that glyph
stands for, and Qt's writer takes the lowest code point the font maps to the
glyph. The Korean gothic fonts map the control characters to the blank's
glyph and the Kangxi radicals and compatibility ideographs to the glyphs of
the unified ideographs, so a saved PDF reads back "\\x01" for a blank and
radicals for ideographs (一金 as ⼀⾦); searching and copying the text fail.

The derived font draws exactly what the source draws, but no glyph stands for
two characters: the control characters leave the character map (nothing draws
them) and every other character that shared a glyph gets a copy of its own.
It carries its own family name, as the source's licence asks of derived fonts.

usage: report_font.py SOURCE.ttf TARGET.ttf FAMILY
"""

import copy
import sys
import unicodedata

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4

# Tables that describe glyphs one by one and are only hints or the font
# editor's sources; a copied glyph has no entry in them, so they go.
DROPPED_TABLES = ("hdmx", "LTSH", "VDMX", "TSI0", "TSI1", "TSI2", "TSI3", "TSI5")


def separate_shared_glyphs(font):
    """The character map with one character per glyph; copies are added to
    the font's glyphs."""
    glyf = font["glyf"]
    metrics = font["hmtx"].metrics
    order = list(font.getGlyphOrder())
    owner = {}
    mapping = {}
    best = font.getBestCmap()
    for code in sorted(best):
        if unicodedata.category(chr(code)) == "Cc":
            continue
        glyph = best[code]
        if glyph not in owner:
            owner[glyph] = code
            mapping[code] = glyph
            continue
        twin = "%s.u%04X" % (glyph, code)
        glyf.glyphs[twin] = copy.deepcopy(glyf[glyph])
        metrics[twin] = metrics[glyph]
        order.append(twin)
        mapping[code] = twin
    font.setGlyphOrder(order)
    glyf.glyphOrder = order
    return mapping


def set_character_map(font, mapping):
    subtables = []
    for platform, encoding in ((0, 3), (3, 1)):
        table = cmap_format_4(4)
        table.platformID, table.platEncID, table.language = platform, encoding, 0
        table.cmap = dict(mapping)
        subtables.append(table)
    font["cmap"].tables = subtables


def set_family(font, family):
    bold = font["OS/2"].usWeightClass >= 600
    style = "Bold" if bold else "Regular"
    postscript = family.replace(" ", "") + "-" + style
    name = font["name"]
    name.names = [n for n in name.names if n.nameID not in (1, 2, 3, 4, 6, 16, 17, 18, 20, 21)]
    for name_id, text in ((1, family), (2, style), (3, postscript), (4, family + " " + style), (6, postscript)):
        name.setName(text, name_id, 3, 1, 0x409)


def main(source, target, family):
    font = TTFont(source)
    for tag in DROPPED_TABLES:
        if tag in font:
            del font[tag]
    mapping = separate_shared_glyphs(font)
    set_character_map(font, mapping)
    set_family(font, family)
    font.save(target)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    main(*sys.argv[1:])
