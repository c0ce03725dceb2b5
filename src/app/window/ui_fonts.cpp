/*
 * Keeps one font file in memory and bakes it at the pixel sizes that drawing asks for. Load must
 * succeed first and requests a bake; At then stamps each size asked for with a rising counter, and
 * a size not yet baked sets the flag that WantsBake reports. Bake uses those stamps to choose
 * which sizes stay. The free functions reach the current UiFonts through ImGui's UserData and fall
 * back where it is null.
 */
#include "app/window/ui_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/ui/font_metrics.h"

namespace farmapp::window {

namespace {

constexpr int kSmallest = 6, kLargest = 256;

// Rounds to a whole pixel and clamps, so 25.6 and 26.3 share key 26 and 300 becomes 256.
int SizeKey(float pixels) { return std::clamp(static_cast<int>(std::lround(pixels)), kSmallest, kLargest); }

std::vector<ImWchar> ToolkitRanges() {
  std::vector<ImWchar> ranges;
  for (const platform::UiGlyphRange& r : platform::UiFontRanges()) {
    ranges.push_back(static_cast<ImWchar>(r.first));
    ranges.push_back(static_cast<ImWchar>(r.last));
  }
  // ImGui reads the ranges as pairs up to a terminating zero.
  ranges.push_back(0);
  return ranges;
}

}  // namespace

std::string UiFonts::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "the UI font " + path + " cannot be read";
  file_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (file_.size() < 12) return "the UI font " + path + " is not a font file";
  ranges_ = ToolkitRanges();
  asked_[kWidgetSize] = 0;
  wants_bake_ = true;
  return {};
}

void UiFonts::Bake(ImFontAtlas& atlas) {
  // The most recently asked sizes, the widgets' always among them.
  std::vector<std::pair<std::uint64_t, int>> by_age;
  for (const auto& [size, when] : asked_) {
    if (size != kWidgetSize) by_age.emplace_back(when, size);
  }
  // Reverse iterators sort newest first, so the resize drops the oldest; at most 23 sizes remain
  // beside the widgets' one.
  std::sort(by_age.rbegin(), by_age.rend());
  if (by_age.size() > kMostSizes - 1) by_age.resize(kMostSizes - 1);
  std::map<int, std::uint64_t> kept{{kWidgetSize, asked_[kWidgetSize]}};
  for (const auto& [when, size] : by_age) kept[size] = when;
  asked_ = kept;

  // Clear destroys the atlas's fonts, so baked_ is emptied with it; an ImFont pointer from an
  // earlier At must not be used after this.
  atlas.Clear();
  baked_.clear();
  std::vector<int> sizes{kWidgetSize};  // first: the toolkit's default font
  for (const auto& entry : asked_) {
    if (entry.first != kWidgetSize) sizes.push_back(entry.first);
  }
  for (int size : sizes) {
    ImFontConfig config;
    // The atlas must not free this storage, which the vector owns and the next bake reads again.
    config.FontDataOwnedByAtlas = false;  // one copy of the file serves every size
    // One texel a pixel: glyphs are drawn at their baked size on whole pixels.
    config.OversampleH = 1;
    config.OversampleV = 1;
    std::snprintf(config.Name, sizeof(config.Name), "DejaVu Sans %d px", size);
    baked_[size] = atlas.AddFontFromMemoryTTF(file_.data(), static_cast<int>(file_.size()), static_cast<float>(size),
                                              &config, ranges_.data());
  }
  atlas.Build();
  wants_bake_ = false;
}

ImFont* UiFonts::At(float pixels) {
  const int key = SizeKey(pixels);
  asked_[key] = ++asks_;
  if (const auto exact = baked_.find(key); exact != baked_.end()) return exact->second;
  wants_bake_ = true;
  if (baked_.empty()) return nullptr;
  // Meanwhile the nearest larger size (scaled down it stays sharper), else the largest.
  const auto above = baked_.lower_bound(key);
  // With 20, 26 and 40 baked, a request for 30 gets 40, and so does one for 50.
  return above != baked_.end() ? above->second : std::prev(baked_.end())->second;
}

std::vector<int> UiFonts::BakedSizes() const {
  std::vector<int> sizes;
  for (const auto& entry : baked_) sizes.push_back(entry.first);
  return sizes;
}

UiFonts* CurrentUiFonts() {
  return ImGui::GetCurrentContext() ? static_cast<UiFonts*>(ImGui::GetIO().UserData) : nullptr;
}

void SetCurrentUiFonts(UiFonts* fonts) { ImGui::GetIO().UserData = fonts; }

ImFont* UiFont(float pixels) {
  if (UiFonts* fonts = CurrentUiFonts()) {
    if (ImFont* font = fonts->At(pixels)) return font;
  }
  return ImGui::GetFont();
}

float UiTextScale() {
  const UiFonts* fonts = CurrentUiFonts();
  return fonts ? fonts->text_scale() : 1.0f;
}

WidgetFont::WidgetFont(float pixels) : font_(UiFont(pixels)), pixels_(pixels) { ImGui::PushFont(font_); }

WidgetFont::~WidgetFont() { ImGui::PopFont(); }

void WidgetFont::ScaleWindow() const {
  // A 40 px font standing in for 30 gives 0.75; once 30 is baked the ratio is 1.
  if (font_ && font_->FontSize > 0.0f) ImGui::SetWindowFontScale(pixels_ / font_->FontSize);
}

void AddUiText(ImDrawList& draw, float size, ImVec2 at, ImU32 ink, std::string_view text) {
  ImFont* font = UiFont(size);
  if (!font || text.empty()) return;
  const float scale = size / font->FontSize;  // 1 once the size is baked
  draw.PushTextureID(font->ContainerAtlas->TexID);
  const float top = std::round(at.y);
  float pen = at.x;
  for (size_t i = 0; i < text.size();) {
    const char32_t code = platform::NextCodepoint(text, i);
    const ImFontGlyph* glyph = font->FindGlyph(static_cast<ImWchar>(code));
    if (!glyph) continue;
    if (glyph->Visible) {
      const float left = std::round(pen);
      draw.PrimReserve(6, 4);
      draw.PrimRectUV(ImVec2(left + glyph->X0 * scale, top + glyph->Y0 * scale),
                      ImVec2(left + glyph->X1 * scale, top + glyph->Y1 * scale), ImVec2(glyph->U0, glyph->V0),
                      ImVec2(glyph->U1, glyph->V1), ink);
    }
    // The pen keeps its fraction; only the drawn position is rounded, so rounding errors do not
    // add up along the line.
    pen += glyph->AdvanceX * scale;
  }
  draw.PopTextureID();
}

void AddShadowedUiText(ImDrawList& draw, float size, ImVec2 at, ImU32 ink, std::string_view text) {
  // 28 px gives 1.96, rounded to 2; small text still gets 1.
  const float drop = std::max(1.0f, std::round(size * 0.07f));
  const auto alpha = static_cast<int>((ink >> IM_COL32_A_SHIFT) & 0xFF);
  // Drawn first so the text covers it; the shadow takes three quarters of the ink's alpha, 191 for
  // 255, and so fades with it.
  AddUiText(draw, size, ImVec2(at.x + drop, at.y + drop), IM_COL32(0, 0, 0, alpha * 3 / 4), text);
  AddUiText(draw, size, at, ink, text);
}

}  // namespace farmapp::window
