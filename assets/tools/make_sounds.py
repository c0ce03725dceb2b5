#!/usr/bin/env python3
"""Makes the game's clips: spoken lines with espeak-ng, tunes and effects with
sox, all made as 16 kHz mono 16-bit WAV and kept as Ogg Vorbis (oggenc) under
assets/voice, assets/music and assets/sfx; the spoken lines again in each
language of LANGUAGES, from its catalogue (po/<language>.po), with espeak-ng's
voice for it, under assets/voice/<language>/ (every English clip has its
counterpart there). The files are kept in the
repository; run this again only to change them (it needs espeak-ng, sox and
oggenc): python3 assets/tools/make_sounds.py"""

import os
import re
import subprocess
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
RATE = "16000"

FARMER = "en-gb+m3"
CALLERS = ["en-us+m1", "en-us+m4", "en-gb+m2", "en-us+f3"]  # Farmer2, Jhon, Bus Driver, School Bus Driver
# The other languages' speakers: the same variants (the farmer's voice, each
# caller's) over espeak-ng's voice of the language.
LANGUAGES = {
    "de": ("de+m3", ["de+m1", "de+m4", "de+m2", "de+f3"]),
    "es": ("es+m3", ["es+m1", "es+m4", "es+m2", "es+f3"]),
}

# The texts come from the game's own tables, so the subtitles and the
# dialogue label show what the clips say: the voice-over cues from
# src/game/audio/spoken_lines.h, the calls from src/game/cutscene/dialogue_script.h.
# The speaker's name before the first colon is shown, not spoken.
SOURCE = os.environ.get("FARM_SOURCE_ROOT", os.path.join(ROOT, ".."))
CALLS = ["kFarmerCall", "kTruckCall", "kBusCall", "kSchoolBusCall"]  # call1 .. call4
STRING = r'"((?:[^"\\]|\\.)*)"'


def read_source(*parts):
    with open(os.path.join(SOURCE, *parts), encoding="utf-8") as f:
        return f.read()


def unspeaker(line):
    return re.sub(r"^\s*[^:]*?\s*:\s*", "", line, count=1).strip()


def game_lines():
    spoken = read_source("src", "game", "audio", "spoken_lines.h")
    # One entry a cue: {clip, speaker, line}.
    cues = dict(re.findall(r'\{"(voice_\w+)", "[^"]*", ' + STRING + r"\}", spoken))
    dialogue = read_source("src", "game", "cutscene", "dialogue_script.h")
    steps = re.search(r"kDialogueSteps = \{\{(.*?)\}\};", dialogue, re.S).group(1)
    # One entry a step: {wait, "shared line" or nullptr, caller line}.
    shared = [m or None for m in re.findall(r"\{[0-9.]+f, (?:" + STRING + r"|nullptr), -?\d\}", steps)]
    farmer = {step: unspeaker(text) for step, text in enumerate(shared) if text and step > 0}
    callers = []
    for name in CALLS:
        body = re.search(name + r" = \{(.*?)\};", dialogue, re.S).group(1)
        callers.append([unspeaker(t) for t in re.findall(STRING, body)])
    return cues, farmer, callers


def catalogue(language):
    """English text to translation, as po/<language>.po holds them (msgcat
    writes each text on one line first)."""
    po = subprocess.run(["msgcat", "--no-wrap", os.path.join(SOURCE, "po", language + ".po")], check=True,
                        capture_output=True, text=True, env=dict(os.environ, LC_ALL="C.UTF-8")).stdout
    def text(literal):
        return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), literal)
    return {text(e): text(t) for e, t in re.findall(r'^msgid ' + STRING + r'\nmsgstr ' + STRING + '$', po, re.M) if e}


def raw_lines():
    """The spoken lines as the game shows them, speaker's name and all: the
    catalogue's entries are these."""
    spoken = read_source("src", "game", "audio", "spoken_lines.h")
    cues = dict(re.findall(r'\{"(voice_\w+)", "[^"]*", ' + STRING + r"\}", spoken))
    dialogue = read_source("src", "game", "cutscene", "dialogue_script.h")
    steps = re.search(r"kDialogueSteps = \{\{(.*?)\}\};", dialogue, re.S).group(1)
    shared = [m or None for m in re.findall(r"\{[0-9.]+f, (?:" + STRING + r"|nullptr), -?\d\}", steps)]
    farmer = {step: text for step, text in enumerate(shared) if text and step > 0}
    callers = [re.findall(STRING, re.search(name + r" = \{(.*?)\};", dialogue, re.S).group(1)) for name in CALLS]
    return cues, farmer, callers


def translated_lines(language):
    """The spoken lines in a language: each line's translation, its
    speaker's name (before the first colon) taken off as for English."""
    texts = catalogue(language)
    cues, farmer, callers = raw_lines()
    def say(line):
        if line not in texts:
            raise SystemExit("make_sounds: po/%s.po does not translate %r" % (language, line))
        return texts[line]
    return ({name: say(line) for name, line in cues.items()},
            {step: unspeaker(say(line)) for step, line in farmer.items()},
            [[unspeaker(say(line)) for line in lines] for lines in callers])


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def speak(text, voice, out):
    with tempfile.NamedTemporaryFile(suffix=".wav") as raw:
        run("espeak-ng", "-v", voice, "-s", "150", "-w", raw.name, text)
        run("sox", raw.name, "-r", RATE, "-c", "1", "-b", "16", out)


# Vorbis at a fixed quality and a fixed stream serial number: oggenc then
# writes the same bytes for the same samples (it picks a random serial
# otherwise). Quality 3 keeps the music clean at a tenth of the WAV's size.
QUALITY = "3"
SERIAL = "1"


def to_vorbis(folder):
    for name in sorted(os.listdir(folder)):
        if name.endswith(".wav"):
            wav = os.path.join(folder, name)
            run("oggenc", "-Q", "-q", QUALITY, "-s", SERIAL, "-o", wav[:-4] + ".ogg", wav)
            os.remove(wav)


def sox_synth(out, *effects):
    run("sox", "-n", "-r", RATE, "-c", "1", "-b", "16", out, *effects)


def speak_all(voice, lines, farmer_voice, caller_voices):
    cues, farmer_lines, caller_lines = lines
    os.makedirs(voice, exist_ok=True)
    for name, text in cues.items():
        speak(text, farmer_voice, os.path.join(voice, name + ".wav"))
    for call, lines in enumerate(caller_lines):
        for step in range(11):
            out = os.path.join(voice, "call%d_%02d.wav" % (call + 1, step))
            if step == 0:  # the phone rings twice
                sox_synth(out, "synth", "0.4", "sine", "440", "sine", "480", "pad", "0", "0.3", "repeat", "1")
            elif step in farmer_lines:
                speak(farmer_lines[step], farmer_voice, out)
            else:
                speak(lines[(step - 2) // 2], caller_voices[call], out)
    to_vorbis(voice)


def main():
    voice = os.path.join(ROOT, "voice")
    music = os.path.join(ROOT, "music")
    sfx = os.path.join(ROOT, "sfx")
    for d in (voice, music, sfx):
        os.makedirs(d, exist_ok=True)
    speak_all(voice, game_lines(), FARMER, CALLERS)
    for language, (farmer_voice, caller_voices) in LANGUAGES.items():
        speak_all(os.path.join(voice, language), translated_lines(language), farmer_voice, caller_voices)
    # Short loops: a few bars of plucked chords each.
    tunes = {"music_fields_1": ["C", "G", "A", "F"], "music_fields_2": ["D", "A", "B", "G"],
             "music_roads": ["E", "B", "C", "A"], "music_menu": ["G", "D", "E", "C"]}
    freq = {"C": 262, "D": 294, "E": 330, "F": 349, "G": 392, "A": 440, "B": 494}
    for name, chords in tunes.items():
        parts = []
        for i, root in enumerate(chords):
            part = os.path.join(music, "%s_part%d.wav" % (name, i))
            f = freq[root]
            sox_synth(part, "synth", "2", "pluck", str(f), "pluck", str(int(f * 1.26)), "pluck", str(int(f * 1.5)),
                      "vol", "0.5", "fade", "0", "2", "0.4")
            parts.append(part)
        run("sox", *parts, os.path.join(music, name + ".wav"))
        for p in parts:
            os.remove(p)
    sox_synth(os.path.join(sfx, "checkpoint_chime.wav"), "synth", "0.5", "sine", "880", "sine", "1320", "fade", "0",
              "0.5", "0.3", "vol", "0.6")
    sox_synth(os.path.join(sfx, "crop_fall.wav"), "synth", "0.6", "brownnoise", "fade", "0", "0.6", "0.5", "vol", "0.4")
    sox_synth(os.path.join(sfx, "tractor_engine.wav"), "synth", "3", "square", "38", "tremolo", "12", "60", "vol",
              "0.25", "lowpass", "400")
    sox_synth(os.path.join(sfx, "birds.wav"), "synth", "0.15", "sine", "2600-3400", "pad", "0", "0.6", "repeat", "5",
              "vol", "0.2")
    for folder in (music, sfx):
        to_vorbis(folder)


if __name__ == "__main__":
    main()
