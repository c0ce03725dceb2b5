/*
 * Turns runs of a batch's instances into instanced draw calls. DrawSplit cuts a batch by shadow,
 * Draw cuts each part by fog, and DrawAs issues the call. The frame's batches must already be
 * ordered, uploaded and marked for fog.
 */
#include "app/render/batch_drawer.h"

#include "app/render/gl.h"
#include "app/render/mesh_store.h"

namespace farmapp::window {

void BatchDrawer::DrawAs(const Batch& batch, size_t skip, size_t count, bool look_up_shadow, bool fogged) {
  // Either side of a split may be empty; it then costs no state change.
  if (count == 0) return;
  const BatchKey& key = *batch.key;
  const Mesh& mesh = frame_.meshes[key.mesh];
  // A plane has one face and is drawn from both sides: one seen from below
  // should not vanish.
  if (key.mesh == frame_.meshes.plane()) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glFrontFace(key.mirrored ? GL_CCW : GL_CW);
  }
  frame_.meshes.Bind(key.mesh, frame_.batches.instance_buffer(), batch.first + skip);
  const unsigned program = programs_.For(fogged, key.texture != 0, look_up_shadow);
  // Only this drawer's own choice is remembered, so a glUseProgram elsewhere between its calls
  // would go unnoticed.
  if (program != in_use_) glUseProgram(in_use_ = program);
  if (key.texture != 0) glBindTexture(GL_TEXTURE_2D, key.texture);
  glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertex_count, static_cast<GLsizei>(count));
  ++frame_.stats.draw_calls;
}

void BatchDrawer::Draw(const Batch& batch, size_t skip, size_t count, bool look_up_shadow) {
  // With 10 instances and the first fogged one at 4, 4 are drawn without fog and 6 with it, even
  // if some of those are clear.
  const size_t clear = frame_.batches.ClearOfFog(batch, skip, count);
  DrawAs(batch, skip, clear, look_up_shadow, false);
  DrawAs(batch, skip + clear, count - clear, look_up_shadow, true);
}

void BatchDrawer::DrawSplit(const Batch& batch) {
  Draw(batch, 0, batch.shadowed, true);
  Draw(batch, batch.shadowed, batch.list->size() - batch.shadowed, false);
}

}  // namespace farmapp::window
