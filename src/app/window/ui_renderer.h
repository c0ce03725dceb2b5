#pragma once
// Draws Dear ImGui's frame (the UI painter's lists and the window's own
// screens) over the scene, in place of the toolkit's stock GL backend.
//
// That backend saves and restores the GL state around every frame with some
// twenty queries. On the desktop they cost nothing, but in a browser page
// each one waits for the GPU process to finish all the frame's drawing so
// far, which took the page from drawing while the browser rasterised the
// previous frame to doing both in turn. This one asks the GL nothing: it
// sets what it needs, draws, and leaves the state the scene renderer starts
// from (no blending, no scissor, no program, no vertex array bound). Its
// vertex array is made once, every list is uploaded in one buffer write,
// and a scissor or a texture is set only when it changes. Plain fills (the
// panels, the buttons) are drawn, in their turn, by a program that does not
// read the font atlas: on a software rasteriser that lookup is a good part
// of the UI's cost (a third of the menu's).

#include <cstddef>
#include <vector>

struct ImDrawCmd;
struct ImDrawData;
struct ImDrawList;

namespace farmapp::window {

class UiRenderer {
 public:
  // Needs the GL context current and the toolkit's context made with its
  // fonts added: uploads the font atlas as the toolkit's texture.
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  void Draw(const ImDrawData& data);
  // Uploads the toolkit's font atlas again, after its fonts were rebaked.
  void UploadFontAtlas();

 private:
  void Upload(const ImDrawData& data);
  void SetUpState(const ImDrawData& data, int framebuffer_width, int framebuffer_height) const;
  void DrawInOrder(const ImDrawList& list, const ImDrawCmd& command, size_t first_index, bool atlas,
                   unsigned& program_in_use) const;

  unsigned program_ = 0;
  int projection_ = -1;
  unsigned plain_program_ = 0;  // for plain fills, without the texture
  int plain_projection_ = -1;
  float white_u_ = 0.0f, white_v_ = 0.0f;  // the atlas's white texel
  unsigned vao_ = 0;
  unsigned vertex_buffer_ = 0;
  unsigned index_buffer_ = 0;
  size_t vertex_capacity_ = 0;  // in bytes, as the buffers were last sized
  size_t index_capacity_ = 0;
  unsigned font_texture_ = 0;
  // This frame's lists end to end, kept so steady frames reuse the storage.
  std::vector<unsigned char> vertices_;
  std::vector<unsigned short> indices_;
};

}  // namespace farmapp::window
