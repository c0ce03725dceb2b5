/*
 * Builds one shader source eight times under different defines, so that a draw can pick its
 * program by three yes-or-no choices. The constructor compiles the variants and stores their
 * uniform locations, and SetFrame fills those uniforms for the frame. For only looks up an id, so
 * SetFrame has to run before the frame's draws.
 */
#include "app/render/scene_programs.h"

#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "app/render/gl.h"
#include "app/render/gl_program.h"
#include "app/render/shaders.h"
#include "app/render/sky_light.h"

namespace farmapp::window {

ScenePrograms::ScenePrograms() {
  for (int variant = 0; variant < kVariants; ++variant) {
    std::string defines;
    // These bits match the weights in For: variant 5 is 4 + 1, fog and shadows without texture,
    // the one For(true, false, true) returns.
    if (variant & 4) defines += "#define FOG\n";
    if (variant & 2) defines += "#define TEXTURED\n";
    if (variant & 1) defines += "#define SHADOWS\n";
    Program& program = programs_[variant];
    program.id = BuildProgram(defines + shaders::kSceneVert, defines + shaders::kSceneFrag, "the scene's");
    // A uniform the variant does not use gets location -1, which GL silently ignores when set, so
    // SetFrame can treat the variants alike.
    program.view_proj = glGetUniformLocation(program.id, "uViewProj");
    program.light_view_proj = glGetUniformLocation(program.id, "uLightViewProj");
    program.light = glGetUniformLocation(program.id, "uLight");
    program.eye = glGetUniformLocation(program.id, "uEye");
    program.fog_colour = glGetUniformLocation(program.id, "uFogColour");
    program.fog = glGetUniformLocation(program.id, "uFog");
    program.texture = glGetUniformLocation(program.id, "uTexture");
    program.shadow = glGetUniformLocation(program.id, "uShadow");
  }
}

ScenePrograms::~ScenePrograms() {
  for (Program& program : programs_) glDeleteProgram(program.id);
}

void ScenePrograms::SetFrame(const SceneUniforms& frame) {
  const glm::vec2 fog(kFogStart, 1.0f / kFogDepth);
  for (const Program& program : programs_) {
    // Uniform values belong to the program in use, so each variant is made current in turn. The
    // last one stays bound afterwards, and a pass must select its own.
    glUseProgram(program.id);
    glUniformMatrix4fv(program.view_proj, 1, GL_FALSE, glm::value_ptr(frame.view_proj));
    glUniformMatrix4fv(program.light_view_proj, 1, GL_FALSE, glm::value_ptr(frame.light_view_proj));
    glUniform3fv(program.light, 1, glm::value_ptr(kTowardsSun));
    glUniform3fv(program.eye, 1, glm::value_ptr(frame.eye));
    glUniform3fv(program.fog_colour, 1, glm::value_ptr(kHorizon));
    glUniform2fv(program.fog, 1, glm::value_ptr(fog));
    glUniform1i(program.texture, 0);
    glUniform1i(program.shadow, 1);
  }
}

}  // namespace farmapp::window
