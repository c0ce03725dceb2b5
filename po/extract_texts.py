#!/usr/bin/env python3
"""Writes the texts a player reads that are not in a Tr() or N_() call of the
code, as a gettext template (.pot) on standard output: every label of the
scene files (a Text's "text", a prefab instance's "...#Text.text"), the
levels' instructions (GameManager's "Instruc"), the voice-over cues'
speakers and lines (src/game/audio/spoken_lines.h) and the phone calls'
lines (src/game/cutscene/dialogue_script.h). scripts/update_pot joins it
with what xgettext finds in the code.

    python3 po/extract_texts.py [SOURCE_ROOT] > scene_texts.pot
"""

import glob
import json
import os
import re
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
STRING = r'"((?:[^"\\]|\\.)*)"'


def without_comments(text):
    """The scene files are JSON with // and /* */ comments; strings may hold slashes."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i : j + 1])
            i = j + 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def scene_texts(value, found):
    if isinstance(value, dict):
        if value.get("type") == "Text" and isinstance(value.get("text"), str):
            found.append(value["text"])
        if value.get("type") == "GameManager":
            found.extend(t for t in value.get("Instruc", []) if isinstance(t, str))
        for key, item in value.get("set", {}).items() if isinstance(value.get("set"), dict) else []:
            if key.endswith("#Text.text") and isinstance(item, str):
                found.append(item)
        for item in value.values():
            scene_texts(item, found)
    elif isinstance(value, list):
        for item in value:
            scene_texts(item, found)


def c_string(literal):
    """A C++ string literal's text (the escapes the tables use)."""
    return re.sub(r"\\u([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), literal).replace('\\"', '"')


def read(*parts):
    with open(os.path.join(ROOT, *parts), encoding="utf-8") as f:
        return f.read()


def game_table_texts():
    texts = []
    spoken = read("src", "game", "audio", "spoken_lines.h")
    for speaker, line in re.findall(r'\{"voice_\w+", ' + STRING + ", " + STRING + r"\}", spoken):
        texts += [c_string(speaker), c_string(line)]
    dialogue = read("src", "game", "cutscene", "dialogue_script.h")
    steps = re.search(r"kDialogueSteps = \{\{(.*?)\}\};", dialogue, re.S).group(1)
    texts += [c_string(t) for t in re.findall(STRING, steps)]
    for body in re.findall(r"CallerLines k\w+ = \{(.*?)\};", dialogue, re.S):
        texts += [c_string(t) for t in re.findall(STRING, body)]
    return texts


def po_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t").replace("\n", "\\n")
    return '"' + escaped + '"'


def main():
    found = []  # (text, where)
    for path in sorted(glob.glob(os.path.join(ROOT, "scenes", "*.scene.json"))):
        texts = []
        scene_texts(json.loads(without_comments(read("scenes", os.path.basename(path)))), texts)
        found += [(t, "scenes/" + os.path.basename(path)) for t in texts]
    found += [(t, "src/game") for t in game_table_texts()]
    seen = {}
    for text, where in found:
        # A label with no letter (a timer's "0 0 : 0 0", "-") reads the same in every language.
        if not re.search(r"[^\W\d_]", text):
            continue
        seen.setdefault(text, [])
        if where not in seen[text]:
            seen[text].append(where)
    out = ['msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"', ""]
    for text in sorted(seen):
        out.append("#. " + ", ".join(seen[text]))
        if "%" in text:
            out.append("#, no-c-format")
        out += ["msgid " + po_string(text), 'msgstr ""', ""]
    sys.stdout.write("\n".join(out))


main()
