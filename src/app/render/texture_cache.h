#pragma once
// The scene's pattern textures on the GL, each made (procedural_textures.h)
// and uploaded the first time it is drawn, with its mean colour: what a
// model or the far land shows of a pattern instead of the pattern itself.

#include <map>
#include <string>

#include <glm/glm.hpp>

namespace platform {
class Texture;
}

namespace farmapp::window {

struct LoadedTexture {
  unsigned id = 0;  // 0: drawn in plain colour
  glm::vec4 mean{1.0f};
};

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // No texture, or one without a pattern: plain colour.
  const LoadedTexture& For(const platform::Texture* texture);

 private:
  std::map<std::string, LoadedTexture> by_pattern_;
};

}  // namespace farmapp::window
