// The model file reader on damaged glTF binary files: each is refused with a
// reason, never read past its data, never a crash, a hang or an exception.
// (The shipped models are read in tests/app/render/model_library_test.cpp.)

#include "platform/render/model_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using nlohmann::json;

// 2 to the power 62 is chosen to wrap: 2^62 corners of 12 bytes are 3 * 2^64 bytes, which is 0 in
// 64 bits, so a size check that multiplies first would let it through.
constexpr uint64_t kHuge = uint64_t{1} << 62;

// A glTF binary file of `gltf` and the buffer `bin`.
std::string Glb(const json& gltf, std::string bin) {
  // Both chunks are padded to a multiple of four before any length is written, so the lengths
  // below include the padding. The format pads JSON with spaces and binary data with zero bytes;
  // the triangle's 39 bytes become 40.
  std::string text = gltf.dump();
  while (text.size() % 4 != 0) text += ' ';
  while (bin.size() % 4 != 0) bin += '\0';
  std::string out;
  // Writes the low byte first, as the format wants, whatever the byte order of the machine.
  auto word = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
  };
  out += "glTF";
  word(2);
  // The total counts the 12-byte header and an 8-byte length and tag before each of the two
  // chunks.
  word(static_cast<uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
  word(static_cast<uint32_t>(text.size()));
  out += "JSON";
  out += text;
  word(static_cast<uint32_t>(bin.size()));
  // The length is given because the tag ends in a zero byte, which a plain string literal would
  // lose when appended.
  out += std::string("BIN\0", 4);
  out += bin;
  return out;
}

// One triangle: three float corners, then three byte indices.
std::string TriangleBuffer() {
  // Nine floats of four bytes make 36 bytes, the byteLength of buffer view 0 and the byteOffset of
  // view 1 in TriangleModel.
  const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  std::string bin(reinterpret_cast<const char*>(corners), sizeof corners);
  // The explicit length keeps the first index, a zero byte that would otherwise end the string at
  // once.
  bin += std::string("\0\1\2", 3);
  return bin;
}

// Describes TriangleBuffer: accessor 0 reads three float corners through view 0, and accessor 1
// three byte indices through view 1. The offsets and lengths here must change together with that
// buffer.
json TriangleModel(size_t buffer_bytes) {
  return json{
      {"asset", {{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", json::array({{{"nodes", {0}}}})},
      {"nodes", json::array({{{"mesh", 0}}})},
      {"meshes", json::array({{{"primitives", json::array({{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}})}}})},
      {"accessors", json::array({{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
                                 {{"bufferView", 1}, {"componentType", 5121}, {"count", 3}, {"type", "SCALAR"}}})},
      {"bufferViews", json::array({{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
                                   {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 3}}})},
      {"buffers", json::array({{{"byteLength", buffer_bytes}}})},
  };
}

// The undamaged file has to read, or the refusals below could come from the fixture instead of the
// damage.
TEST(ModelFile, TheFixturesTriangleReads) {
  std::string error;
  const auto model = platform::ReadModelBytes(Glb(TriangleModel(40), TriangleBuffer()), &error);
  ASSERT_TRUE(model.has_value()) << error;
  EXPECT_EQ(model->meshes[0].size(), 3u);
}

// Each case damages the triangle's file one way; `reason` is a part of the
// error that says what is wrong.
TEST(ModelFile, DamagedFilesAreRefusedWithAReason) {
  // `damage` edits only the JSON; the binary data stays that of the sound triangle.
  struct Case {
    const char* what;
    std::function<void(json&)> damage;
    const char* reason;
  } cases[] = {
      {"a node that is its own child", [](json& m) { m["nodes"][0]["children"] = {0}; }, "reached twice"},
      {"two nodes each the other's child",
       [](json& m) {
         m["nodes"][0]["children"] = {1};
         // Indexing one past the end of a JSON array grows it, so this adds the second node.
         m["nodes"][1] = {{"children", {0}}};
       },
       "reached twice"},
      {"a node with two parents",
       [](json& m) {
         // Nodes 0 and 1 are both roots and share child 2. There is no cycle here, so a check for
         // cycles alone would accept it.
         m["nodes"] = json::array({{{"children", {2}}}, {{"children", {2}}}, {{"mesh", 0}}});
         m["scenes"][0]["nodes"] = {0, 1};
       },
       "reached twice"},
      {"nodes nested 100 deep",
       [](json& m) {
         m["nodes"] = json::array();
         // Node i has node i + 1 as its child, up to node 100, which holds the mesh. No node
         // repeats, so only a limit on depth can refuse the chain.
         for (int i = 0; i < 100; ++i) m["nodes"].push_back({{"children", {i + 1}}});
         m["nodes"].push_back({{"mesh", 0}});
       },
       "nest deeper"},
      {"a count past any buffer", [](json& m) { m["accessors"][0]["count"] = kHuge; }, "accessor 0"},
      {"a count whose stride wraps to a small product",
       [](json& m) {
         // With a stride of 16, (2^61 + 1) * 16 is 2^65 + 16, which wraps to 16 and would seem to
         // fit in the 36-byte view.
         m["accessors"][0]["count"] = (uint64_t{1} << 61) + 1;
         m["bufferViews"][0]["byteStride"] = 16;
       },
       "accessor 0"},
      {"a count of indices past their view", [](json& m) { m["accessors"][1]["count"] = 4; }, "accessor 1"},
      {"an accessor offset past its view", [](json& m) { m["accessors"][0]["byteOffset"] = kHuge; }, "accessor 0"},
      {"a buffer view past its buffer", [](json& m) { m["bufferViews"][1]["byteOffset"] = kHuge; }, "buffer view 1"},
      {"a buffer view longer than its buffer", [](json& m) { m["bufferViews"][0]["byteLength"] = 4000; },
       "buffer view 0"},
      {"a stride shorter than a corner", [](json& m) { m["bufferViews"][0]["byteStride"] = 4; }, "stride"},
      {"indices of floats", [](json& m) { m["accessors"][1]["componentType"] = 5126; }, "unsigned integers"},
      {"positions of two numbers", [](json& m) { m["accessors"][0]["type"] = "VEC2"; }, "three floats"},
      {"an index past the corners",
       [](json& m) {
         // Both accessors still fit their views, but with two corners the index 2 names a third.
         // Only a look at the index values finds this.
         m["accessors"][1]["count"] = 3;
         m["accessors"][0]["count"] = 2;
       },
       "corner"},
      {"an accessor not in the file", [](json& m) { m["meshes"][0]["primitives"][0]["indices"] = 7; }, "accessor"},
      {"a buffer view not in the file", [](json& m) { m["accessors"][0]["bufferView"] = 9; }, "buffer view"},
      {"a buffer read from another file",
       [](json& m) {
         // No buffer view uses this second buffer; its being listed is enough for the refusal.
         m["buffers"].push_back({{"uri", "/etc/hostname"}, {"byteLength", 4}});
       },
       "its own"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh model for each case keeps one damage from adding to the next.
    json model = TriangleModel(40);
    c.damage(model);
    std::string error;
    EXPECT_FALSE(platform::ReadModelBytes(Glb(model, TriangleBuffer()), &error).has_value());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// A small file can name its few corners millions of times: it is refused
// before those vertices are made.
TEST(ModelFile, AModelOfMoreVerticesThanAnyTheGameDrawsIsRefused) {
  // One triangle more than the limit.
  const size_t indices = platform::kMostModelVertices + 3;
  // Keeps the 36 bytes of corners and replaces the indices with zeros. Each index is one byte and
  // names corner 0, which exists, so the indices themselves give no cause for refusal.
  std::string bin = TriangleBuffer().substr(0, 36) + std::string(indices, '\0');
  json model = TriangleModel(bin.size());
  // The accessor and its view grow together, so the bounds checks pass and the vertex limit is
  // what refuses the file.
  model["accessors"][1]["count"] = indices;
  model["bufferViews"][1]["byteLength"] = indices;
  std::string error;
  EXPECT_FALSE(platform::ReadModelBytes(Glb(model, bin), &error).has_value());
  EXPECT_NE(error.find("more than"), std::string::npos) << error;
}

}  // namespace
