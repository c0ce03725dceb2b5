#pragma once
// Builds the window's GL programs: each stage's body gets this GL's version
// line in front (gl.h), is compiled, and the two are linked. A stage that
// does not compile, or a pair that does not link, throws std::runtime_error
// naming `what` and the driver's log. Needs the GL context current.

#include <string>

namespace farmapp::window {

unsigned BuildProgram(const std::string& vertex_body, const std::string& fragment_body, const std::string& what);

}  // namespace farmapp::window
