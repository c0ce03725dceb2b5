/*
 * Gathers marks through Add during a frame and draws them in Draw with one instanced call per
 * mesh. Draw sorts the marks, packs their instances into one buffer in the same order, walks the
 * runs of equal meshes and empties the list. It picks a program but sets no uniforms, so
 * ScenePrograms::SetFrame has to come first.
 */
#include "app/render/overlay_pass.h"

#include <algorithm>

#include "app/render/gl.h"

namespace farmapp::window {

OverlayPass::OverlayPass() { glGenBuffers(1, &instance_vbo_); }

OverlayPass::~OverlayPass() { glDeleteBuffers(1, &instance_vbo_); }

void OverlayPass::Add(int mesh, const glm::mat4& model, const glm::vec4& colour) {
  marks_.push_back({mesh, {model, colour}});
}

void OverlayPass::Draw(const RenderFrame& frame, const ScenePrograms& programs) {
  if (marks_.empty()) return;
  // One mesh's marks side by side, one call each.
  std::stable_sort(marks_.begin(), marks_.end(), [](const Mark& a, const Mark& b) { return a.mesh < b.mesh; });
  upload_.clear();
  for (const Mark& mark : marks_) upload_.push_back(mark.instance);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data(),
               GL_STREAM_DRAW);
  glUseProgram(programs.For(false, false, false));
  glEnable(GL_BLEND);
  // Without depth writes, one blended mark does not stop another behind it from being drawn later.
  glDepthMask(GL_FALSE);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  for (size_t first = 0; first < marks_.size();) {
    // With sorted meshes 2, 2, 5, the first call draws instances 0 and 1, the second instance 2.
    size_t end = first;
    while (end < marks_.size() && marks_[end].mesh == marks_[first].mesh) ++end;
    frame.meshes.Bind(marks_[first].mesh, instance_vbo_, first);
    glDrawArraysInstanced(GL_TRIANGLES, 0, frame.meshes[marks_[first].mesh].vertex_count,
                          static_cast<GLsizei>(end - first));
    ++frame.stats.draw_calls;
    first = end;
  }
  glDisable(GL_BLEND);
  marks_.clear();
}

}  // namespace farmapp::window
