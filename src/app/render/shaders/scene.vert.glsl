// Faces are flat, so everything that depends on the face (its light, which
// plane the texture is laid in) is the same at its three corners and is
// worked out here once per corner instead of once per pixel. Textures are
// mapped by world position, so a large ground and a small field piece show
// their pattern at the same scale and neighbours line up. A vertex's paint
// says whether the scene's material colours it (a tractor's body) or it
// keeps its own colour (its tyres).
//
// The light is the sun's (shadowed at the high quality) over the sky's,
// which is brighter on faces turned up; the fog fades what is far into the
// sky's colour at the horizon. The program is built in variants, with FOG,
// TEXTURED and SHADOWS defined or not in front of this source.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aPaint;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uLight;
uniform vec3 uEye;
out vec2 vUV;
#ifdef FOG
out vec3 vFromEye;
#endif
#ifdef SHADOWS
out vec3 vShadowAt;
#endif
flat out vec4 vSkyLit;
flat out vec3 vSunLit;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(aModel) * aNormal);
  vec3 a = abs(n);
  vec2 uv = a.y > 0.6 ? world.xz : (a.x > a.z ? world.zy : world.xy);
  vUV = uv * 0.25;
  vec3 base = mix(aPaint.rgb, aPaint.rgb * aColor.rgb, aPaint.a);
  vSkyLit = vec4(base * (0.36 + 0.12 * n.y), aColor.a);
  vSunLit = base * 0.62 * max(dot(n, uLight), 0.0);
#ifdef FOG
  vFromEye = world.xyz - uEye;
#endif
#ifdef SHADOWS
  vShadowAt = (uLightViewProj * world).xyz * 0.5 + 0.5;
#endif
  gl_Position = uViewProj * world;
}
