#!/usr/bin/env python3
"""Makes the game's clips: spoken lines with espeak-ng, tunes and effects with
sox, all as 16 kHz mono 16-bit WAV under assets/voice, assets/music and
assets/sfx. The files are kept in the repository; run this again only to
change them (it needs espeak-ng and sox): python3 assets/tools/make_sounds.py"""

import os
import subprocess
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
RATE = "16000"

FARMER = "en-gb+m3"
CALLERS = ["en-us+m1", "en-us+m4", "en-gb+m2", "en-us+f3"]  # Farmer2, Jhon, Bus Driver, School Bus Driver

# The farmer's half of every call, steps 1, 3, 5, 7 and 9 (step 0 is the ring).
FARMER_LINES = {1: "Good Evening Man, How are you and what is going on?", 3: "Tell me How can I Help you",
                5: "Ok I Will be There Soon.", 7: "Can You Please Send Me Your Address.",
                9: "I will reach there soon. Good Bye"}
# The caller's lines A to E (steps 2, 4, 6, 8, 10) of the four calls.
CALLER_LINES = [
    ["I am Fine, I Want your Help.", "My Tractor is Not Working. Can you take it to the WorkShop.", "Thanks alot.",
     "Ok I will Send You.", "Good Bye."],
    ["I am Fine, I Want your Help.", "My Truck is Not Working. Can you take it to the WorkShop.", "Thanks alot.",
     "Ok I will Send You.", "Good Bye."],
    ["I am Fine, I Want your Help.", "My Bus is Not Working. Can you take it to the WorkShop.", "Thanks alot.",
     "Ok I will Send You.", "Good Bye."],
    ["I am Fine, I Want your Help.",
     "My School Bus is Not Working. Can you take it to the WorkShop In The City.", "Thanks alot.",
     "Ok I will Send You.", "Good Bye."],
]
CUES = {
    "voice_instruction": "Read your mission, then press start.",
    "voice_check_post_ahead": "Check post ahead. Slow down and stop at the gate.",
    "voice_check_post_clear": "The check post is clear. You may go.",
    "voice_go_straight": "Go straight ahead and follow the arrow.",
    "voice_remark_1": "Careful!",
    "voice_remark_2": "Watch the road!",
    "voice_remark_3": "Drive slowly!",
    "voice_remark_4": "Oops! Mind the way.",
    "voice_remark_5": "Look where you are going!",
    "voice_remark_6": "Easy with the tractor!",
}


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def speak(text, voice, out):
    with tempfile.NamedTemporaryFile(suffix=".wav") as raw:
        run("espeak-ng", "-v", voice, "-s", "150", "-w", raw.name, text)
        run("sox", raw.name, "-r", RATE, "-c", "1", "-b", "16", out)


def sox_synth(out, *effects):
    run("sox", "-n", "-r", RATE, "-c", "1", "-b", "16", out, *effects)


def main():
    voice = os.path.join(ROOT, "voice")
    music = os.path.join(ROOT, "music")
    sfx = os.path.join(ROOT, "sfx")
    for d in (voice, music, sfx):
        os.makedirs(d, exist_ok=True)
    for name, text in CUES.items():
        speak(text, FARMER, os.path.join(voice, name + ".wav"))
    for call, lines in enumerate(CALLER_LINES):
        for step in range(11):
            out = os.path.join(voice, "call%d_%02d.wav" % (call + 1, step))
            if step == 0:  # the phone rings twice
                sox_synth(out, "synth", "0.4", "sine", "440", "sine", "480", "pad", "0", "0.3", "repeat", "1")
            elif step in FARMER_LINES:
                speak(FARMER_LINES[step], FARMER, out)
            else:
                speak(lines[(step - 2) // 2], CALLERS[call], out)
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


if __name__ == "__main__":
    main()
