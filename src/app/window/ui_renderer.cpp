#include "app/window/ui_renderer.h"

#include <imgui.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "app/render/gl.h"
#include "app/render/gl_program.h"

namespace farmapp::window {

namespace {

static_assert(sizeof(ImDrawIdx) == sizeof(unsigned short), "the UI's indices are uploaded as 16-bit");

constexpr GLuint kPosition = 0, kUv = 1, kColour = 2;

// The toolkit's vertices: a position in window pixels, a place in the font
// atlas (its white texel for plain fills) and a colour.
const char* const kVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* const kFragmentShader = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColour;
layout(location = 0) out vec4 outColour;
void main() { outColour = vColour * texture(uTexture, vUv); }
)";

// Plain fills: the atlas's white texel times the colour is the colour. A
// software rasteriser samples the texture at every pixel a program that
// reads it shades, and the panels and buttons are most of the UI's pixels.
const char* const kPlainFragmentShader = R"(
in vec4 vColour;
layout(location = 0) out vec4 outColour;
void main() { outColour = vColour; }
)";

// A buffer grown to hold `bytes` (never shrunk), then written from its start.
void Write(GLenum target, size_t& capacity, const void* data, size_t bytes) {
  if (bytes > capacity) {
    capacity = bytes + bytes / 2;
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// A list's vertices start `first_vertex` vertices into the shared buffer:
// its indices count from there.
void PointAttributesAt(size_t first_vertex) {
  const size_t base = first_vertex * sizeof(ImDrawVert);
  const auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
  glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, uv)));
  glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, col)));
}

struct Scissor {
  GLint x = 0, y = 0;
  GLsizei width = -1, height = -1;
  bool operator==(const Scissor&) const = default;
};

}  // namespace

UiRenderer::UiRenderer() {
  program_ = BuildProgram(kVertexShader, kFragmentShader, "the UI's");
  projection_ = glGetUniformLocation(program_, "uProjection");
  plain_program_ = BuildProgram(kVertexShader, kPlainFragmentShader, "the UI's plain fill");
  plain_projection_ = glGetUniformLocation(plain_program_, "uProjection");
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
  glUseProgram(0);

  glGenBuffers(1, &vertex_buffer_);
  glGenBuffers(1, &index_buffer_);
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);  // kept by the vertex array
  for (GLuint attribute : {kPosition, kUv, kColour}) glEnableVertexAttribArray(attribute);
  PointAttributesAt(0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  glGenTextures(1, &font_texture_);
  UploadFontAtlas();
  ImGui::GetIO().BackendRendererName = "farmgame";
}

void UiRenderer::UploadFontAtlas() {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  glBindTexture(GL_TEXTURE_2D, font_texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  // The pixels live on in the texture alone: a rebake makes them again.
  io.Fonts->ClearTexData();
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(font_texture_)));
  white_u_ = io.Fonts->TexUvWhitePixel.x;
  white_v_ = io.Fonts->TexUvWhitePixel.y;
}

UiRenderer::~UiRenderer() {
  if (ImGui::GetCurrentContext()) ImGui::GetIO().Fonts->SetTexID(ImTextureID{});
  glDeleteTextures(1, &font_texture_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vertex_buffer_);
  glDeleteBuffers(1, &index_buffer_);
  glDeleteProgram(program_);
  glDeleteProgram(plain_program_);
}

void UiRenderer::Upload(const ImDrawData& data) {
  vertices_.clear();
  indices_.clear();
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    const auto* first = reinterpret_cast<const unsigned char*>(list.VtxBuffer.Data);
    vertices_.insert(vertices_.end(), first, first + list.VtxBuffer.Size * sizeof(ImDrawVert));
    indices_.insert(indices_.end(), list.IdxBuffer.Data, list.IdxBuffer.Data + list.IdxBuffer.Size);
  }
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  Write(GL_ARRAY_BUFFER, vertex_capacity_, vertices_.data(), vertices_.size());
  // The index buffer is the vertex array's, bound with it.
  Write(GL_ELEMENT_ARRAY_BUFFER, index_capacity_, indices_.data(), indices_.size() * sizeof(unsigned short));
}

void UiRenderer::SetUpState(const ImDrawData& data, int framebuffer_width, int framebuffer_height) const {
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, framebuffer_width, framebuffer_height);
  // Window pixels, top left at the origin, to clip space.
  const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
  const float projection[16] = {2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0,
                                (r + l) / (l - r), (t + b) / (b - t), 0, 1};
  glUseProgram(plain_program_);
  glUniformMatrix4fv(plain_projection_, 1, GL_FALSE, projection);
  glUseProgram(program_);
  glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
  glActiveTexture(GL_TEXTURE0);
}

// The command's triangles in their order (what is drawn later covers what
// came before), each run of plain fills with the program that does not read
// the texture. A fill has every corner at the atlas's white texel.
void UiRenderer::DrawInOrder(const ImDrawList& list, const ImDrawCmd& command, size_t first_index, bool atlas,
                             unsigned& program_in_use) const {
  const ImDrawIdx* indices = list.IdxBuffer.Data + command.IdxOffset;
  const ImDrawVert* vertices = list.VtxBuffer.Data + command.VtxOffset;
  const auto plain = [&](size_t corner) {
    const ImVec2 uv = vertices[indices[corner]].uv;
    return uv.x == white_u_ && uv.y == white_v_;
  };
  const auto draw = [&](size_t from, size_t to, bool fill) {
    const unsigned program = fill ? plain_program_ : program_;
    if (program != program_in_use) glUseProgram(program_in_use = program);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(to - from), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>((first_index + command.IdxOffset + from) * sizeof(ImDrawIdx)));
  };
  const size_t count = command.ElemCount - command.ElemCount % 3;
  size_t run = 0;
  bool run_plain = false;
  for (size_t corner = 0; corner < count; corner += 3) {
    const bool fill = atlas && plain(corner) && plain(corner + 1) && plain(corner + 2);
    if (corner > run && fill != run_plain) {
      draw(run, corner, run_plain);
      run = corner;
    }
    run_plain = fill;
  }
  if (count > run) draw(run, count, run_plain);
}

void UiRenderer::Draw(const ImDrawData& data) {
  const int framebuffer_width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
  const int framebuffer_height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
  if (framebuffer_width <= 0 || framebuffer_height <= 0 || data.TotalIdxCount == 0) return;
  glBindVertexArray(vao_);
  Upload(data);
  SetUpState(data, framebuffer_width, framebuffer_height);
  unsigned program_in_use = program_;
  Scissor scissor_set;
  ImTextureID texture_set{};
  bool texture_known = false;
  size_t first_vertex = 0, first_index = 0;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    if (n > 0) PointAttributesAt(first_vertex);  // the first list's start is where the vertex array points
    for (const ImDrawCmd& command : list.CmdBuffer) {
      if (command.UserCallback) {
        if (command.UserCallback == ImDrawCallback_ResetRenderState) {
          SetUpState(data, framebuffer_width, framebuffer_height);
          program_in_use = program_;
          scissor_set = Scissor{};
          texture_known = false;
        } else {
          command.UserCallback(&list, &command);
        }
        continue;
      }
      // The clip rectangle in the framebuffer's pixels, whose rows count up.
      const ImVec2 scale = data.FramebufferScale;
      const float x0 = (command.ClipRect.x - data.DisplayPos.x) * scale.x;
      const float y0 = (command.ClipRect.y - data.DisplayPos.y) * scale.y;
      const float x1 = (command.ClipRect.z - data.DisplayPos.x) * scale.x;
      const float y1 = (command.ClipRect.w - data.DisplayPos.y) * scale.y;
      if (x1 <= x0 || y1 <= y0) continue;
      const Scissor scissor{static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(framebuffer_height) - y1),
                            static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0)};
      if (scissor != scissor_set) {
        glScissor(scissor.x, scissor.y, scissor.width, scissor.height);
        scissor_set = scissor;
      }
      if (!texture_known || command.GetTexID() != texture_set) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(command.GetTexID())));
        texture_set = command.GetTexID();
        texture_known = true;
      }
      const bool atlas = command.GetTexID() == reinterpret_cast<ImTextureID>(static_cast<intptr_t>(font_texture_));
      DrawInOrder(list, command, first_index, atlas, program_in_use);
    }
    first_vertex += static_cast<size_t>(list.VtxBuffer.Size);
    first_index += static_cast<size_t>(list.IdxBuffer.Size);
  }
  if (data.CmdListsCount > 1) PointAttributesAt(0);
  // The state the scene renderer starts its frame from.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
}

}  // namespace farmapp::window
