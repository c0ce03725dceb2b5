// A replay of a recording made with another version names the levels whose
// golden hashes differ between that version and this one, and only those.

#include "app/session/recording_version.h"

#include <gtest/gtest.h>

#include <string>

#include "farm_version.h"
#include "golden_hashes.h"

namespace {

// Two seeds; 0.1.0 differs from 0.2.0 in level 3 at seed 1 and in level 7 at seed 2.
const char* kGolden = R"({
  "fps": 60, "seeds": [1, 2],
  "versions": {
    "0.1.0": {"1": {"0": "aa", "3": "b0", "7": "cc"}, "2": {"0": "dd", "3": "ee", "7": "f0"}},
    "0.1.5": {"1": {"0": "aa", "3": "bb", "7": "cc"}, "2": {"0": "dd", "3": "ee", "7": "ff"}},
    "0.1.9": {"1": {"0": "aa", "3": "bb", "7": "cc"}, "2": {"0": "dd", "3": "ee", "7": "f1"}},
    "0.2.0": {"1": {"0": "aa", "3": "bb", "7": "cc"}, "2": {"0": "dd", "3": "ee", "7": "ff"}}
  }
})";

TEST(RecordingVersion, NamesTheLevelsThatPlayDifferentlySinceTheRecordedVersion) {
  struct Case {
    const char* recorded_with;
    std::string warning;
  };
  const Case cases[] = {
      {"", ""},       // a recording that does not say: plays as it always has
      {"0.2.0", ""},  // this version's own
      {"0.1.5", ""},  // another version whose levels all hash as today's
      {"0.1.0", "recorded with 0.1.0; levels 3, 7 play differently since"},
      {"0.1.9", "recorded with 0.1.9; level 7 plays differently since"},
      {"0.0.1", "recorded with 0.0.1, whose level hashes this version does not keep; it may play differently since"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(farmapp::RecordingVersionWarning(c.recorded_with, "0.2.0", kGolden), c.warning) << c.recorded_with;
}

TEST(RecordingVersion, AGoldenFileThatDoesNotReadIsNoReasonToStop) {
  EXPECT_EQ(farmapp::RecordingVersionWarning("0.1.0", "0.2.0", "{ not json"),
            "recorded with 0.1.0, whose level hashes this version does not keep; it may play differently since");
}

// The program carries the tree's golden file, with this version's hashes in it.
TEST(RecordingVersion, TheBuiltInGoldenHashesHoldThisVersion) {
  EXPECT_NE(std::string(kGoldenHashesJson).find("\"" FARM_VERSION_STRING "\""), std::string::npos);
  EXPECT_EQ(farmapp::RecordingVersionWarning(FARM_VERSION_STRING), "");
}

}  // namespace
