// Most of a frame lies nearer than the fog starts, and there a variant
// without it (FOG undefined) is drawn: with no shadow or texture either, its
// colour is the face's own, which a software rasteriser fills without
// working anything out per pixel.
in vec2 vUV;
#ifdef FOG
in vec3 vFromEye;
#endif
#ifdef SHADOWS
in vec3 vShadowAt;
uniform sampler2DShadow uShadow;
#endif
flat in vec4 vSkyLit;
flat in vec3 vSunLit;
uniform sampler2D uTexture;
uniform vec3 uFogColour;
uniform vec2 uFog;  // where it starts, and 1 / its depth
out vec4 fragColor;
void main() {
  float sun = 1.0;
#ifdef SHADOWS
  // Only where the sun reaches the face and the map covers it: the lookup
  // is a good part of a software rasteriser's time per pixel.
  if (vSunLit != vec3(0.0) && all(lessThan(abs(vShadowAt.xy - 0.5), vec2(0.5)))) {
    // One level, no blend: the map has no mipmaps, and a software sampler
    // skips working out which level a pixel needs.
    sun = textureLod(uShadow, vec3(vShadowAt.xy, min(vShadowAt.z, 1.0)), 0.0);
  }
#endif
  vec4 c = vec4(vSkyLit.rgb + vSunLit * sun, vSkyLit.a);
#ifdef TEXTURED
  c *= texture(uTexture, vUV);
#endif
#ifdef FOG
  float fog = clamp((length(vFromEye) - uFog.x) * uFog.y, 0.0, 1.0);
  fragColor = vec4(mix(c.rgb, uFogColour, fog), c.a);
#else
  fragColor = c;
#endif
}
