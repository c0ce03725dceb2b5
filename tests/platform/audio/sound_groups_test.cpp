// Which of the player's volumes a clip plays at: a spoken line must follow
// the speech volume wherever its folder lies, and nothing else may.
#include "platform/audio/sound_groups.h"

#include <gtest/gtest.h>

namespace {

using platform::SoundGroup;

TEST(SoundGroups, AClipPlaysAtItsFoldersVolume) {
  const struct {
    const char* path;
    SoundGroup group;
  } cases[] = {
      {"voice/voice_go_straight.ogg", SoundGroup::Speech},
      {"/usr/share/games/farmgame/assets/voice/call1_00.ogg", SoundGroup::Speech},
      {"assets/music/menu.ogg", SoundGroup::Music},
      {"assets/sfx/horn.ogg", SoundGroup::Effects},
      {"assets/sfx/voiceless_hiss.ogg", SoundGroup::Effects},  // a name, not the folder
      {"assets/voiceover/x.ogg", SoundGroup::Effects},         // another folder
      {"voice.ogg", SoundGroup::Effects},
      {"", SoundGroup::Effects},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::GroupOfClip(c.path), c.group);
  }
}

TEST(SoundGroups, EachGroupHasItsOwnVolumeHeldToZeroToOne) {
  const platform::SoundVolumes set{0.25f, 1.5f, -0.5f};
  const platform::SoundVolumes held = set.Clamped();
  EXPECT_EQ(held.Of(SoundGroup::Music), 0.25f);
  EXPECT_EQ(held.Of(SoundGroup::Speech), 1.0f);
  EXPECT_EQ(held.Of(SoundGroup::Effects), 0.0f);
}

}  // namespace
