#!/usr/bin/env python3
"""Writes the pseudo-language en@pseudo from the template: every text with
its letters accented and 40 % longer, in brackets, so a screen shows at a
glance a text that is not looked up (plain English), one that is cut (a
bracket missing) and one that does not fit the room a longer language
needs. Its "%d" and "%s" stay as they are. scripts/update_pot runs it:

    python3 po/make_pseudo.py po/farmgame.pot > po/en@pseudo.po
"""

import math
import re
import sys

# Only letters the UI font bakes (Latin-1 and Latin Extended-A).
ACCENTED = str.maketrans(
    "aeiouycnszgrltdAEIOUYCNSZGRLTD",
    "áéíóúýçñšžğŕĺţďÅÉÍØÜÝÇÑŠŽĞŔĹŢĎ",
)
PLACE = re.compile(r"(%[ds])")


def pseudo(text):
    # The places a program fills in are kept whole; only the words change.
    accented = "".join(p if PLACE.fullmatch(p) else p.translate(ACCENTED) for p in PLACE.split(text))
    target = math.ceil(len(text) * 1.4)
    room = target - len(accented) - 3  # the brackets and the space before the padding
    # The padding comes in short words, so a label still wraps where it must.
    padding = " ".join("~" * min(4, room - i) for i in range(0, max(room, 0), 5))
    return "[" + accented + (" " + padding if padding else "") + "]"


def po_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def unquote(text):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def main():
    template = open(sys.argv[1], encoding="utf-8").read()
    out = [
        "# The pseudo-language: written by po/make_pseudo.py from po/farmgame.pot; do not edit.",
        'msgid ""',
        'msgstr ""',
        '"Project-Id-Version: farmgame\\n"',
        '"PO-Revision-Date: 2027-01-04 14:00+0000\\n"',
        '"Last-Translator: po/make_pseudo.py\\n"',
        '"Language-Team: none\\n"',
        '"Language: en@pseudo\\n"',
        '"MIME-Version: 1.0\\n"',
        '"Content-Type: text/plain; charset=UTF-8\\n"',
        '"Content-Transfer-Encoding: 8bit\\n"',
        '"Plural-Forms: nplurals=2; plural=(n != 1);\\n"',
        "",
    ]
    for block in template.split("\n\n")[1:]:
        # msgid "first part" then "more" lines (msgcat wraps long texts).
        match = re.search(r'^msgid "(.*)"\n((?:".*"\n)*)msgstr', block + "\n", re.M)
        english = match and unquote(match.group(1) + "".join(re.findall(r'^"(.*)"$', match.group(2), re.M)))
        if not english:
            continue
        flags = [line for line in block.splitlines() if line.startswith("#,")]
        out += flags + ["msgid " + po_string(english), "msgstr " + po_string(pseudo(english)), ""]
    sys.stdout.write("\n".join(out))


main()
