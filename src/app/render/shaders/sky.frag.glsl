// Each pixel's colour is graded by how high its direction points.
in vec3 vDirection;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 fragColor;
void main() {
  float up = max(normalize(vDirection).y, 0.0);
  fragColor = vec4(mix(uHorizon, uZenith, sqrt(up)), 1.0);
}
