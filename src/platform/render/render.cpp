#include "platform/render/render.h"

namespace platform {

void Texture::Describe(Fields<Texture>& f) {
  f.field("file", &Texture::file).field("pattern", &Texture::pattern).field("tint", &Texture::tint);
}

void Material::Describe(Fields<Material>& f) {
  f.field("color", &Material::color).field("mainTexture", &Material::mainTexture);
}

void Model::Describe(Fields<Model>& f) { f.field("file", &Model::file); }

void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
  f.field("material", &MeshRenderer::material)
      .field("model", &MeshRenderer::model)
      .field("shape", &MeshRenderer::shape)
      .field("size", &MeshRenderer::size)
      .field("offset", &MeshRenderer::offset);
}

void Animator::Describe(Fields<Animator>& f) {
  // Parameters that start true, e.g. ["Walking"].
  f.field("trueAtStart", &Animator::initial_true_);
}

void Animation::Describe(Fields<Animation>& f) {
  f.field("clip", &Animation::clip)
      .field("length", &Animation::length)
      .field("playAutomatically", &Animation::playAutomatically)
      .field("loop", &Animation::loop);
}

// A clip at rest is off the Update pass: a harvest field holds thousands of
// standing crops, and only the few being cut have time to count.
void Animation::Play() {
  playing_ = true;
  time_ = 0.0f;
  SetUpdatesPaused(false);
}

void Animation::Stop() {
  playing_ = false;
  SetUpdatesPaused(true);
}

void Animation::Start() {
  if (playAutomatically) Play();
  if (!playing_) SetUpdatesPaused(true);
}

void Animation::Update() {
  if (!playing_) return;
  time_ += Time::deltaTime();
  if (time_ >= length) {
    if (loop && length > 0.0f) {
      time_ -= length;
    } else {
      Stop();
    }
  }
}

void Camera::Describe(Fields<Camera>& f) {
  f.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("depth", &Camera::depth);
}

Camera* Camera::Main() {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return nullptr;
  // Read every frame by the third-person camera: the tag index answers
  // without a walk over the scene, and the list keeps its capacity.
  static thread_local std::vector<SceneObject*> tagged;
  for (SceneObject* o : engine->FindObjectsWithTag("MainCamera", tagged)) {
    Camera* c = o->GetComponent<Camera>();
    if (c && c->enabled()) return c;
  }
  Camera* any = nullptr;
  engine->ForEachObject(
      [&](SceneObject& o) {
        // The callback returns nothing that could end the walk, so later objects are passed over
        // here and the first match stands.
        if (any) return;
        Camera* c = o.GetComponent<Camera>();
        if (c && c->enabled()) any = c;
      },
      false);
  return any;
}

FARM_REGISTER_TYPE(Texture);
FARM_REGISTER_TYPE(Material);
FARM_REGISTER_TYPE(Model);
FARM_REGISTER_TYPE(MeshRenderer);
FARM_REGISTER_TYPE(Animator);
FARM_REGISTER_TYPE(Animation);
FARM_REGISTER_TYPE(Camera);

}  // namespace platform
