// The part of the screen above the horizon, at the far plane, so the depth
// test lets it colour only what nothing else covered (its corners come from
// the renderer, at most five: the screen cut by the horizon).
uniform mat4 uInverseViewProj;
uniform vec3 uEye;
uniform vec2 uCorners[5];
out vec3 vDirection;
void main() {
  vec2 p = uCorners[gl_VertexID];
  vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
  vDirection = far.xyz / far.w - uEye;
  gl_Position = vec4(p, 1.0, 1.0);
}
