#pragma once
// The phone calls of the cutscene scene, as data. Every call has the same
// eleven steps: the farmer's lines and the waits are shared, and five of the
// steps are the caller's own lines (A to E), which differ per call.

#include <array>

namespace game::cutscene {

inline constexpr int kStepCount = 11;
inline constexpr int kCallerLineCount = 5;
// After the last line the blur panel shows for this long before the level loads.
inline constexpr float kBlurSeconds = 2.0f;

// One step: the line shown, then a wait. A step spoken by the caller names
// which of the caller's lines it shows instead of a shared one.
struct DialogueStep {
  float wait_seconds;
  const char* shared_line;  // null when the caller speaks
  int caller_line;          // 0-4 (A-E) when the caller speaks, else -1
};

inline constexpr std::array<DialogueStep, kStepCount> kDialogueSteps = {{
    {3.5f, " Calling to FarmHouse ", -1},
    {3.5f, "Farmer: Good Evening Man, How are you and what is going on ?", -1},
    {3.5f, nullptr, 0},
    {2.0f, "Farmer: Tell me How can I Help you", -1},
    {3.5f, nullptr, 1},
    {1.2f, "Farmer: Ok I Will be There Soon.", -1},
    {1.2f, nullptr, 2},
    {3.0f, "Farmer :Can You Please Send Me Your Address.", -1},
    {2.0f, nullptr, 3},
    {3.0f, "Farmer: I will reach their soon. Good Bye", -1},
    {1.0f, nullptr, 4},
}};

using CallerLines = std::array<const char*, kCallerLineCount>;

// Dialogue 1: a neighbouring farmer's tractor.
inline constexpr CallerLines kFarmerCall = {
    "Farmer2: I am Fine, I Want your Help.",
    "Farmer2: My Tractor is Not Working. Can you take it to the WorkShop.",
    "Farmer2: Thanks alot.",
    "Farmer2: Ok I will Send You.",
    "Farmer2: Good Bye.",
};
// Dialogue 2: Jhon's truck.
inline constexpr CallerLines kTruckCall = {
    "Jhon: I am Fine, I Want your Help.",
    "Jhon: My Truck is Not Working. Can you take it to the WorkShop.",
    "Jhon: Thanks alot.",
    "Jhon: Ok I will Send You.",
    "Jhon: Good Bye.",
};
// Dialogue 3: the bus driver's bus.
inline constexpr CallerLines kBusCall = {
    "Bus Driver: I am Fine, I Want your Help.",
    "Bus Driver: My Bus is Not Working. Can you take it to the WorkShop.",
    "Bus Driver: Thanks alot.",
    "Bus Driver: Ok I will Send You.",
    "Bus Driver: Good Bye.",
};
// Dialogue 4: the school bus driver. Recorded, but no level plays it: both
// bus levels (13 and 19) use the bus driver's call.
inline constexpr CallerLines kSchoolBusCall = {
    "School Bus Driver: I am Fine, I Want your Help.",
    "School Bus Driver: My School Bus is Not Working. Can you take it to the WorkShop In The City.",
    "School Bus Driver: Thanks alot.",
    "School Bus Driver: Ok I will Send You.",
    "School Bus Driver: Good Bye.",
};

// The text of step `step` in a call with `caller`'s lines.
constexpr const char* LineOf(int step, const CallerLines& caller) {
  const DialogueStep& s = kDialogueSteps[static_cast<size_t>(step)];
  return s.shared_line ? s.shared_line : caller[static_cast<size_t>(s.caller_line)];
}

}  // namespace game::cutscene
