/*
 * Checks how animators, animations, mesh renderers and cameras behave inside a running engine. The
 * tests spawn components on named objects, and those about animation move game time on with Step,
 * whose frames work out at a sixtieth of a second. What is drawn is not looked at, only the state
 * that decides it: whether a clip is playing, a renderer visible or a camera chosen as the main
 * one.
 */
#include "platform/render/render.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace platform;

namespace {

class RenderTest : public farmtest::EngineFixture {};

TEST_F(RenderTest, AnimatorParametersAreFalseUntilSet) {
  auto& animator = Spawn<Animator>("Gate");
  EXPECT_FALSE(animator.GetBool("B"));
  animator.SetBool("B", true);
  animator.SetBool("Down", false);
  EXPECT_TRUE(animator.GetBool("B"));
  EXPECT_FALSE(animator.GetBool("b"));  // names are exact
  EXPECT_EQ(animator.bools().size(), 2u);
}

TEST_F(RenderTest, AnimationPlaysItsClipForItsLengthInGameTime) {
  auto& crop = Spawn<Animation>("Crop");
  crop.length = 0.5f;
  Step();
  EXPECT_FALSE(crop.isPlaying());
  EXPECT_TRUE(crop.updatesPaused()) << "a clip at rest costs no Update";
  crop.Play();
  EXPECT_FALSE(crop.updatesPaused());
  engine.SetTimeScale(0.5f);  // half speed: the half second takes a second
  // 59 frames at half speed are 59/120, about 0.49 s of the clip; two more make 61/120, just past
  // its 0.5 s and clear of rounding.
  Step(59);
  EXPECT_TRUE(crop.isPlaying());
  Step(2);
  EXPECT_FALSE(crop.isPlaying());
  EXPECT_TRUE(crop.updatesPaused());
  crop.Play();  // played again, it counts its time from the start again
  // 30 frames at half speed are 0.25 s. Time carried over from the first play would show here.
  Step(30);
  EXPECT_TRUE(crop.isPlaying());
  EXPECT_NEAR(crop.time(), 0.25f, 1e-3);
}

TEST_F(RenderTest, AnimationCanStartByItselfAndLoop) {
  auto& a = Spawn<Animation>("Windmill");
  a.playAutomatically = true;
  a.loop = true;
  a.length = 1.0f;
  // 90 frames are 1.5 s, so the one-second clip has wrapped once and stands at 0.5 s.
  Step(90);
  EXPECT_TRUE(a.isPlaying());
  EXPECT_NEAR(a.time(), 0.5f, 1e-3);
  EXPECT_FALSE(a.updatesPaused());
  a.Stop();
  EXPECT_FALSE(a.isPlaying());
  EXPECT_TRUE(a.updatesPaused());
}

TEST_F(RenderTest, MeshRendererIsDrawnOnlyWhileEnabledOnAnActiveObject) {
  auto material = std::make_shared<Material>();
  auto& piece = Spawn<MeshRenderer>("Piece");
  piece.material = material;
  EXPECT_TRUE(piece.isVisible());
  piece.SetEnabled(false);
  EXPECT_FALSE(piece.isVisible());
  piece.SetEnabled(true);
  // The renderer itself is enabled again by now, so only its inactive object can hide it.
  piece.sceneObject().SetActive(false);
  EXPECT_FALSE(piece.isVisible());
  // Materials are shared: setting a main texture changes every user's look.
  auto& other = Spawn<MeshRenderer>("Other");
  other.material = material;
  material->mainTexture = std::make_shared<Texture>();
  EXPECT_EQ(other.material->mainTexture, piece.material->mainTexture);
}

TEST_F(RenderTest, MainCameraIsTheFirstLiveTaggedOneElseTheFirstLiveOne) {
  EXPECT_EQ(Camera::Main(), nullptr);
  auto& first = Spawn<Camera>("KartCam");
  auto& tagged_off = Spawn<Camera>("Off");
  tagged_off.sceneObject().SetTag("MainCamera");
  // A tagged camera that is disabled must not win, nor stop the search from falling back to an
  // untagged one.
  tagged_off.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &first);
  auto& tagged = Spawn<Camera>("THpsCam");
  tagged.sceneObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), &tagged);
  tagged.sceneObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), &first);
}

}  // namespace
