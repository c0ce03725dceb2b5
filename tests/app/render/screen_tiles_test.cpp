// The screen tiles a sun shadow may fall on: the ground outside them is drawn
// without the shadow lookup, so a tile left unmarked under a shadow would cut
// the shadow off. No GL is needed: the tiles are worked out on the CPU.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "app/render/ground_cover.h"
#include "app/render/screen_tiles.h"

namespace {

using farmapp::window::ScreenTiles;

// An eye 2 m up at the origin, looking along +z, as the window's camera is set up.
glm::mat4 ViewProj(int width, int height) {
  // With the eye at the origin and +z ahead, a point's depth is simply its z, and x grows to the
  // right of the screen. kEye repeats this position, so the two must change together.
  const glm::mat4 look = glm::lookAtLH(glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.0f, 2.0f, 1.0f), glm::vec3(0, 1, 0));
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  // The 60 degrees are the vertical angle: at depth z the screen shows about 0.577 z above and
  // below the eye's height. The _NO form gives depth from -1 to 1, as GL expects.
  return glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f) * look;
}

// How many runs hold each pixel (each must be held by exactly one).
std::vector<int> Coverage(const std::vector<ScreenTiles::Run>& runs, int width, int height) {
  std::vector<int> count(static_cast<size_t>(width * height), 0);
  for (const ScreenTiles::Run& run : runs) {
    for (int y = run.y; y < run.y + run.height; ++y) {
      for (int x = run.x; x < run.x + run.width; ++x) {
        // A run that reaches past the screen's edge is clipped here, which keeps the index inside
        // the vector. Such an overhang is therefore not reported as an error.
        if (x >= 0 && y >= 0 && x < width && y < height) ++count[static_cast<size_t>(y * width + x)];
      }
    }
  }
  return count;
}

// The pointer returned points into the caller's vector, so keep that vector in a variable for as
// long as the run is used. ADD_FAILURE does not stop the test, so callers must check for nullptr.
const ScreenTiles::Run* RunAt(const std::vector<ScreenTiles::Run>& runs, int x, int y) {
  for (const ScreenTiles::Run& run : runs) {
    if (x >= run.x && x < run.x + run.width && y >= run.y && y < run.y + run.height) return &run;
  }
  ADD_FAILURE() << "no run holds pixel " << x << "," << y;
  return nullptr;
}

// A pixel that no run holds gives false, but RunAt has already failed the test by then, so an
// EXPECT_FALSE on this cannot pass unnoticed.
bool ShadowedAt(const std::vector<ScreenTiles::Run>& runs, int x, int y) {
  const ScreenTiles::Run* run = RunAt(runs, x, y);
  return run && run->shadowed;
}

bool FoggedAt(const std::vector<ScreenTiles::Run>& runs, int x, int y) {
  const ScreenTiles::Run* run = RunAt(runs, x, y);
  return run && run->fogged;
}

// MarkFar and MarkLandHidden take the eye apart from the matrix, so this must be the same point
// ViewProj looks from.
const glm::vec3 kEye(0.0f, 2.0f, 0.0f);

// The pixel a world point lands on, counted from the bottom left as GL does.
glm::ivec2 PixelOf(const glm::vec3& point, const glm::mat4& view_proj, int width, int height) {
  // clip.w is the depth ahead of the eye, so the division below only makes sense for points with z
  // above 0. At 1280x720 the point (0, 0, 10) has ndc.y = -2 / 5.77 = -0.346 and lands on pixel
  // 640,235.
  const glm::vec4 clip = view_proj * glm::vec4(point, 1.0f);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(width)),
          static_cast<int>((ndc.y * 0.5f + 0.5f) * static_cast<float>(height))};
}

struct Screen {
  int width, height;
};

class ScreenTilesOn : public ::testing::TestWithParam<Screen> {};

TEST_P(ScreenTilesOn, RunsCoverEveryPixelOnceWhateverIsMarked) {
  const auto [width, height] = GetParam();
  const glm::mat4 view_proj = ViewProj(width, height);
  ScreenTiles tiles;
  tiles.Reset(width, height);
  // Takes tiles by reference, so each call sees the marks made so far, and they add up through the
  // test. A failed ASSERT_EQ leaves only this lambda; the test goes on to the next mark.
  auto check = [&](const char* what) {
    const std::vector<ScreenTiles::Run> runs = tiles.Runs();
    const std::vector<int> count = Coverage(runs, width, height);
    for (size_t i = 0; i < count.size(); ++i) {
      ASSERT_EQ(count[i], 1) << what << ": pixel " << i % static_cast<size_t>(width) << ","
                             << i / static_cast<size_t>(width);
    }
  };
  check("nothing marked");
  EXPECT_EQ(tiles.Runs().size(), 1u) << "an unmarked screen is one run";
  tiles.Mark({-1.0f, 0.0f, 9.0f}, {1.0f, 3.0f, 11.0f}, view_proj);  // ahead, in the middle
  check("a box ahead");
  tiles.Mark({6.0f, 0.0f, 14.0f}, {7.0f, 1.0f, 15.0f}, view_proj);  // ahead, to the right
  check("two boxes");
  tiles.Mark({-40.0f, 0.0f, 30.0f}, {-39.0f, 0.5f, 31.0f}, view_proj);  // off the left edge
  check("a box off screen as well");
  tiles.MarkAll();
  check("all marked");
  EXPECT_EQ(tiles.Runs().size(), 1u) << "a screen all marked is one run";
  // The fog mark is separate from the shadow mark, so a screen all marked for shadow may split
  // into several runs again, and these too must cover each pixel once.
  tiles.MarkFar(view_proj, kEye, 0.0f, 40.0f);
  check("all marked, and the far ground for the fog");
}

TEST_P(ScreenTilesOn, ABoxAheadIsMarkedWhereItShowsAndNowhereFar) {
  const auto [width, height] = GetParam();
  const glm::mat4 view_proj = ViewProj(width, height);
  ScreenTiles tiles;
  tiles.Reset(width, height);
  const glm::vec3 lo(-1.0f, 0.0f, 9.0f), hi(1.0f, 3.0f, 11.0f);
  tiles.Mark(lo, hi, view_proj);
  const std::vector<ScreenTiles::Run> runs = tiles.Runs();
  // The bits of corner choose hi or lo for x, y and z: corner 5 is binary 101, so it is (hi.x,
  // lo.y, hi.z) = (1, 0, 11). At 1280x720 the eight corners land between pixels 570,221 and
  // 709,429, well away from the two screen corners checked below.
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 at((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
    const glm::ivec2 pixel = glm::clamp(PixelOf(at, view_proj, width, height), glm::ivec2(0),
                                        glm::ivec2(width - 1, height - 1));
    EXPECT_TRUE(ShadowedAt(runs, pixel.x, pixel.y)) << "corner " << corner;
  }
  EXPECT_FALSE(ShadowedAt(runs, 0, 0)) << "the bottom left corner is far from the box";
  EXPECT_FALSE(ShadowedAt(runs, width - 1, height - 1)) << "the top right corner is far from the box";
}

// The fog is left out where no tile is marked far: ground the fog reaches
// on an unmarked tile would show without it.
TEST_P(ScreenTilesOn, GroundAsFarAsTheFogIsOnTilesMarkedFarAndTheNearGroundIsNot) {
  const auto [width, height] = GetParam();
  const glm::mat4 view_proj = ViewProj(width, height);
  ScreenTiles tiles;
  tiles.Reset(width, height);
  constexpr float kFog = 40.0f;
  tiles.MarkFar(view_proj, kEye, 0.0f, kFog);
  const std::vector<ScreenTiles::Run> runs = tiles.Runs();
  int seen = 0;
  // Steps of 5% keep the samples close together near the fog's start, where a tile boundary
  // matters most, and still reach 900 m in 64 steps.
  for (float distance = kFog; distance < 900.0f; distance *= 1.05f) {
    for (float angle = -40.0f; angle <= 40.0f; angle += 2.5f) {
      const float across = glm::radians(angle);
      // The distance is measured from the eye, not along the ground, so the 2 m of height are
      // taken out: at 40 m the point lies sqrt(1600 - 4) = 39.95 m away on the ground.
      const float flat = std::sqrt(distance * distance - kEye.y * kEye.y);
      const glm::vec3 ground(flat * std::sin(across), 0.0f, flat * std::cos(across));
      const glm::ivec2 pixel = PixelOf(ground, view_proj, width, height);
      // RunAt fails the test for a pixel off the screen, so such points are left out before it is
      // asked.
      if (pixel.x < 0 || pixel.y < 0 || pixel.x >= width || pixel.y >= height) continue;
      ++seen;
      ASSERT_TRUE(FoggedAt(runs, pixel.x, pixel.y)) << distance << " m off at " << angle << " degrees";
    }
  }
  // Without this count the loop would pass even if every point had been skipped.
  EXPECT_GT(seen, 100) << "the far ground is in view";
  // The middle of the bottom edge looks 30 degrees down and meets the ground 2 / sin 30 = 4 m from
  // the eye; this corner meets it a little over 5 m off, far short of 40 m.
  EXPECT_FALSE(FoggedAt(runs, 0, 0)) << "the ground at the bottom of the screen is a few metres off";
  EXPECT_FALSE(FoggedAt(runs, width - 1, 0));
  EXPECT_TRUE(FoggedAt(runs, width / 2, height - 1)) << "above the horizon no ground is met";
  EXPECT_FALSE(ShadowedAt(runs, 0, height - 1)) << "marking far marks nothing for a shadow";
}

// The odd sizes 563 and 333 cannot be divided evenly into tiles of an even size, so the edges of
// the screen are covered with cut-off tiles too.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenTilesOn,
                         ::testing::Values(Screen{1280, 720}, Screen{1000, 563}, Screen{333, 200}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, and each must be unique, so two entries of the same size would
                           // clash.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The box runs from z = -3 to 4. Corners behind the eye have a negative clip.w and would project
// to the wrong side, so their pixels cannot bound the box and the whole screen has to be marked.
TEST(ScreenTiles, ABoxReachingBehindTheEyeMarksTheWholeScreen) {
  const glm::mat4 view_proj = ViewProj(1280, 720);
  ScreenTiles tiles;
  tiles.Reset(1280, 720);
  tiles.Mark({-1.0f, 0.0f, -3.0f}, {1.0f, 3.0f, 4.0f}, view_proj);
  const std::vector<ScreenTiles::Run> runs = tiles.Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].shadowed);
}

TEST(ScreenTiles, AnEyeUnderTheGroundMarksEveryTileFar) {
  const glm::mat4 view_proj = ViewProj(1280, 720);
  ScreenTiles tiles;
  tiles.Reset(1280, 720);
  // The ground's top at 2.5 m is above the eye at 2 m, so no line of sight gives a usable distance
  // to it; each tile must then count as far, in one run.
  tiles.MarkFar(view_proj, kEye, 2.5f, 40.0f);
  const std::vector<ScreenTiles::Run> runs = tiles.Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].fogged);
  EXPECT_FALSE(runs[0].shadowed);
}

TEST(ScreenTiles, AnyMarkedTellsABoxOnAMarkedTileFromOneElsewhere) {
  const glm::mat4 view_proj = ViewProj(1280, 720);
  ScreenTiles tiles;
  tiles.Reset(1280, 720);
  const glm::vec3 centre(0.0f, 0.0f, 10.0f);
  // The box asked about stands about 10 m off, on tiles this marks as far. AnyMarked must still
  // say no, since it looks at the shadow marks only.
  tiles.MarkFar(view_proj, kEye, 0.0f, 5.0f);
  EXPECT_FALSE(tiles.AnyMarked(centre - 0.5f, centre + 0.5f, view_proj)) << "nothing marked for a shadow yet";
  tiles.Mark({-1.0f, 0.0f, 9.0f}, {1.0f, 3.0f, 11.0f}, view_proj);
  EXPECT_TRUE(tiles.AnyMarked(centre - 0.5f, centre + 0.5f, view_proj)) << "inside the marked box";
  EXPECT_TRUE(tiles.AnyMarked({0.8f, 0.0f, 10.0f}, {3.0f, 0.1f, 12.0f}, view_proj)) << "overlapping it";
  EXPECT_FALSE(tiles.AnyMarked({15.0f, 0.0f, 12.0f}, {16.0f, 0.1f, 13.0f}, view_proj)) << "far to the right";
  EXPECT_FALSE(tiles.AnyMarked({-40.0f, 0.0f, 30.0f}, {-39.0f, 0.5f, 31.0f}, view_proj)) << "off screen";
  EXPECT_TRUE(tiles.AnyMarked({-1.0f, 0.0f, -3.0f}, {1.0f, 0.1f, 4.0f}, view_proj))
      << "reaching behind the eye, so anywhere on screen";
}

// The land is left out only where a road or field is all a tile shows: a
// tile that also sees past the road's edge, or sees the road beyond the
// reach, keeps its land (else the land would be missing from the picture).
TEST(ScreenTiles, TheLandIsHiddenOnlyOnTilesThatSeeOneCoverWholeWithinTheReach) {
  constexpr int kWidth = 640, kHeight = 360;
  const glm::mat4 view_proj = ViewProj(kWidth, kHeight);
  // A CoverRect is x0, z0, x1, z1 and then the height of its top: a road 6 m wide and 200 m long,
  // 5 cm above the land.
  const std::vector<farmapp::window::CoverRect> road = {{-3.0f, 0.0f, 3.0f, 200.0f, 0.05f}};
  ScreenTiles tiles;
  tiles.Reset(kWidth, kHeight);
  tiles.MarkLandHidden(view_proj, kEye, road, 20.0f);
  const std::vector<ScreenTiles::Run> runs = tiles.Runs();
  for (int pixel : Coverage(runs, kWidth, kHeight)) ASSERT_EQ(pixel, 1);
  struct Case {
    glm::vec3 at;
    bool hidden;
    const char* what;
  };
  // The points test one condition each: inside the road and the 20 m reach, 0.6 m past the road's
  // edge at x = 3, on the road but at three times the reach, and above the horizon.
  const Case cases[] = {
      {{0.0f, 0.05f, 4.0f}, true, "the road just ahead"},
      {{3.6f, 0.0f, 5.0f}, false, "the land beside the road"},
      {{0.0f, 0.05f, 60.0f}, false, "the road beyond the reach"},
      {{0.0f, 30.0f, 100.0f}, false, "the sky"},
  };
  for (const Case& c : cases) {
    const glm::ivec2 pixel = PixelOf(c.at, view_proj, kWidth, kHeight);
    const ScreenTiles::Run* run = RunAt(runs, pixel.x, pixel.y);
    ASSERT_NE(run, nullptr) << c.what;
    EXPECT_EQ(run->land_hidden, c.hidden) << c.what;
  }
}

TEST(GroundCover, PiecesThatTileTheirBoxCoverIt_AGapOrPiecesUnderTheLandTopDoNot) {
  using farmapp::window::CoverRect;
  // Lays 16 square pieces in a 4 by 4 grid; the gap between neighbours is step less size, so 2.96
  // on a step of 3 leaves 4 cm of land showing.
  auto grid = [](float size, float step, float top) {
    std::vector<CoverRect> pieces;
    for (int i = 0; i < 4; ++i) {
      for (int k = 0; k < 4; ++k) {
        const float x = static_cast<float>(i) * step, z = static_cast<float>(k) * step;
        pieces.push_back({x, z, x + size, z + size, top});
      }
    }
    return pieces;
  };
  struct Case {
    std::vector<CoverRect> pieces;
    size_t rects;  // each piece of 10 m2 or more counts on its own too
    const char* what;
  };
  // The grid pieces are 9 m2 at most, too small to count alone, so only their shared box can give
  // a rect. With the 4 cm gaps the pieces still fill about 98% of that box, and that is not
  // enough. The two roads are 600 m2 each and count singly, while the 4 m between them rules out a
  // joint box.
  const Case cases[] = {
      {grid(3.0f, 3.0f, 0.04f), 1, "a field's pieces edge to edge"},
      {grid(2.96f, 3.0f, 0.04f), 0, "pieces with the land showing between them"},
      {grid(3.0f, 3.0f, 0.005f), 0, "pieces too near the land's top to hide it"},
      {{{0.0f, 0.0f, 6.0f, 100.0f, 0.05f}, {10.0f, 0.0f, 16.0f, 100.0f, 0.05f}}, 2, "two roads apart"},
  };
  for (const Case& c : cases) {
    farmapp::window::GroundCover cover;
    cover.FromPieces(c.pieces, 0.0f);
    EXPECT_EQ(cover.rects().size(), c.rects) << c.what;
  }
  // One rect alone could also be a single piece, so its far corner is checked: the last piece
  // starts at 3 * 3 = 9 and ends at 12.
  farmapp::window::GroundCover field;
  field.FromPieces(grid(3.0f, 3.0f, 0.04f), 0.0f);
  ASSERT_EQ(field.rects().size(), 1u);
  EXPECT_FLOAT_EQ(field.rects()[0].x1, 12.0f);
  EXPECT_FLOAT_EQ(field.rects()[0].z1, 12.0f);
}

}  // namespace
