/*
 * Turns a texture's pattern name into a GL texture and its mean colour, made on the first request
 * and then served from a map keyed by that name. Scene textures with the same pattern therefore
 * share one GL id, which the destructor deletes. Uploading and deleting both call GL, so the
 * context must be current for each.
 */
#include "app/render/texture_cache.h"

#include <algorithm>

#include "app/render/gl.h"
#include "app/render/procedural_textures.h"
#include "platform/render/render.h"

namespace farmapp::window {
namespace {

glm::vec4 MeanColour(const Pixels& pixels) {
  glm::dvec4 sum(0.0);
  for (size_t i = 0; i + 3 < pixels.rgba.size(); i += 4) {
    sum += glm::dvec4(pixels.rgba[i], pixels.rgba[i + 1], pixels.rgba[i + 2], pixels.rgba[i + 3]);
  }
  // At least 1, so an image without pixels gives zero instead of 0 / 0. Reds of 255 and 0 average
  // to 255 / (2 * 255) = 0.5.
  const double count = static_cast<double>(std::max<size_t>(pixels.rgba.size() / 4, 1));
  return glm::vec4(sum / (count * 255.0));
}

unsigned UploadTexture(const Pixels& pixels) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  // One mip level per lookup, not a blend of two: half the work of a
  // software sampler, for a seam between distances that nobody sees on a
  // soil or grass pattern.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return id;
}

}  // namespace

TextureCache::~TextureCache() {
  for (auto& [pattern, texture] : by_pattern_) glDeleteTextures(1, &texture.id);
}

const LoadedTexture& TextureCache::For(const platform::Texture* texture) {
  static const LoadedTexture kNone{0, glm::vec4(1.0f)};
  if (!texture || texture->pattern.empty()) return kNone;
  auto it = by_pattern_.find(texture->pattern);
  if (it != by_pattern_.end()) return it->second;
  const Pixels pixels = MakePatternTexture(texture->pattern);
  // Map entries stay put as others are added, so references handed out earlier remain valid.
  return by_pattern_[texture->pattern] = LoadedTexture{UploadTexture(pixels), MeanColour(pixels)};
}

}  // namespace farmapp::window
