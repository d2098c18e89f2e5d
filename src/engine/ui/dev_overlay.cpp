/*
 * Runs Dear ImGui inside the engine's own UI. `UpdateDevOverlay` feeds it input, raises `Drawing`,
 * whose subscribers build their windows with the `DevOverlay` functions, and closes the frame;
 * `PaintDevOverlay` then copies the finished triangles into the paint list. Both share one
 * `Overlay` per world and do nothing until it exists. ImGui counts y downwards and the engine
 * upwards, so y is flipped on the way in and again on the way out.
 */
#include "engine/ui/dev_overlay.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "engine/base/scope_exit.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/scene/clock.h"
#include "engine/scene/world_local.h"
#include "engine/ui/drawing/dev_overlay_frame.h"
#include "engine/ui/drawing/paint_list.h"
#include "engine/ui/painter.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace velkor {
namespace {

// `Open` and `FeedInput` both walk this table, so a key added here is both mapped and fed. Typed
// characters take another way, as text.
constexpr std::pair<ImGuiKey, Key> EDITING_KEYS[] = {
    {ImGuiKey_Tab, Key::Tab},
    {ImGuiKey_LeftArrow, Key::LeftArrow},
    {ImGuiKey_RightArrow, Key::RightArrow},
    {ImGuiKey_Home, Key::Home},
    {ImGuiKey_End, Key::End},
    {ImGuiKey_Delete, Key::Delete},
    {ImGuiKey_Enter, Key::Enter},
    {ImGuiKey_Backspace, Key::Backspace},
    {ImGuiKey_Escape, Key::Escape},
};

// Keeps `Window` from dividing by zero when it reports its place.
constexpr float MIN_WINDOW_SCALE = 0.1f;

struct Overlay {
  ~Overlay() {
    if (context) ImGui::DestroyContext(context);
  }

  void Open() {
    context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without a file name ImGui saves no window places, so they last only as long as the context.
    io.IniFilename = nullptr;
    Image image;
    unsigned char* pixels = nullptr;
    // This also builds the font atlas, which must exist before the first `NewFrame`. The pixels
    // stay ImGui's, hence the copy below, which counts on a new `Image` having the four channels
    // of RGBA32.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &image.width, &image.height);
    image.pixels.assign(pixels, pixels + image.width * image.height * image.channels);
    font = Texture::Create(std::move(image));
    // The engine's own key codes serve as indices into `KeysDown`, so each must lie within that
    // array.
    for (const auto& [name, key] : EDITING_KEYS) io.KeyMap[name] = static_cast<int>(key);
  }

  Signal<> drawing;
  ImGuiContext* context = nullptr;
  Ref<Texture> font;
  bool showing = false;
  bool typing = false;
};
WorldLocal<Overlay> overlay;

void FeedInput(ImGuiIO& io) {
  const Vec2 screen = Ui::ScreenSize();
  const bool touching = !Input::Touches().empty();
  const Vec2 pointer = touching ? Input::Touches().front().position : Input::MousePosition();
  io.DisplaySize = {screen.x, screen.y};
  // ImGui wants a step above zero, even when no time has passed between two frames.
  io.DeltaTime = Max(Time::UnscaledDelta(), 1e-4f);
  io.MousePos = {pointer.x, screen.y - pointer.y};
  // A touch acts as the left button. `WasPressed` catches a click that began and ended within one
  // frame, which `IsDown` alone would miss.
  io.MouseDown[0] = touching || Input::IsDown(MouseButton::Left) || Input::WasPressed(MouseButton::Left);
  io.MouseWheel = Input::Scroll().y;
  for (const auto& [name, key] : EDITING_KEYS)
    io.KeysDown[io.KeyMap[name]] = Input::IsDown(key) || Input::WasPressed(key);
  io.AddInputCharactersUTF8(std::string(Input::TypedText()).c_str());
}

ImVec4 ToImGui(Color color) { return {color.r, color.g, color.b, color.a}; }

}  // namespace

void UpdateDevOverlay() {
  if (!overlay.Peek()) return;
  // Settled once a frame, so that painting and `WantsPointer` go by the frame that was really
  // built, even if subscribers come or go later.
  overlay->showing = overlay->drawing.HasSubscribers();
  if (overlay->showing) {
    if (!overlay->context) overlay->Open();
    FeedInput(ImGui::GetIO());
    ImGui::NewFrame();
    overlay->drawing();
    ImGui::Render();
  }
  const bool typing = overlay->showing && ImGui::GetIO().WantTextInput;
  // Text entry is switched only when the wish changes. If the last subscriber leaves while a field
  // has the focus, `typing` turns false here and text entry is released.
  if (std::exchange(overlay->typing, typing) != typing) Input::SetTextEntry(typing);
}

void PaintDevOverlay(PaintList& list) {
  if (!overlay.Peek() || !overlay->showing) return;
  const ImDrawData& data = *ImGui::GetDrawData();
  const float height = data.DisplaySize.y;
  for (const ImDrawList* window : std::span(data.CmdLists, data.CmdListsCount)) {
    for (const ImDrawCmd& command : window->CmdBuffer) {
      list.figureVertices.clear();
      list.figureIndices.clear();
      // Each index gets a vertex of its own, so the new indices simply count up: a rectangle of 4
      // vertices and 6 indices becomes 6 vertices, numbered 0 to 5.
      for (std::uint32_t i = 0; i < command.ElemCount; ++i) {
        const ImDrawVert& vertex = window->VtxBuffer[window->IdxBuffer[command.IdxOffset + i]];
        const ImVec4 color = ImGui::ColorConvertU32ToFloat4(vertex.col);
        list.figureVertices.push_back({{vertex.pos.x, height - vertex.pos.y, 0},
                                       {vertex.uv.x, vertex.uv.y},
                                       {color.x, color.y, color.z, color.w}});
        list.figureIndices.push_back(i);
      }
      const ImVec4& clip = command.ClipRect;
      // ImGui gives the clip as left, top, right, bottom. On a screen 1080 high, a top of 100 and
      // a bottom of 300 become 980 and 780.
      Painter(list).PushClip(Rect::FromCorners({clip.x, height - clip.w}, {clip.z, height - clip.y}));
      list.Add(list.figureVertices, list.figureIndices, PaintSource::Texture, overlay->font);
      list.Pop();
    }
  }
}

Signal<>& DevOverlay::Drawing() {
  UiSystem::Get();
  return overlay->drawing;
}

// `showing` is tested before ImGui is asked, since it is set only where a context is then opened.
bool DevOverlay::WantsPointer() { return overlay.Peek() && overlay->showing && ImGui::GetIO().WantCaptureMouse; }

void DevOverlay::Window(std::string_view title, const Rect& firstPlace, const std::function<void()>& contents,
                        float scale, Rect* placed) {
  scale = Max(scale, MIN_WINDOW_SCALE);
  // `Once` leaves the window where the user drags it, although this runs every frame.
  ImGui::SetNextWindowPos({firstPlace.x * scale, firstPlace.y * scale}, ImGuiCond_Once);
  ImGui::SetNextWindowSize({firstPlace.width * scale, firstPlace.height * scale}, ImGuiCond_Once);
  // ImGui wants `End` after every `Begin`, even one that returns false for a folded window. The
  // guard also runs when `contents` throws.
  const ScopeExit end([] { ImGui::End(); });
  if (ImGui::Begin(std::string(title).c_str(), nullptr, firstPlace.width > 0 ? 0 : ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::SetWindowFontScale(scale);
    // Dividing by the scale undoes the multiplication above: a first place of 100 at scale 2 is
    // shown at 200 and reported as 100. A folded window leaves `placed` as it was.
    if (placed) {
      const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
      *placed = {at.x / scale, at.y / scale, size.x / scale, size.y / scale};
    }
    contents();
  }
}

void DevOverlay::Label(std::string_view text, Color color) {
  // The length is passed because a view need not end in a zero, and the fixed format keeps a
  // percent sign in the text literal.
  ImGui::TextColored(ToImGui(color), "%.*s", static_cast<int>(text.size()), text.data());
}

void DevOverlay::Separator() { ImGui::Separator(); }
void DevOverlay::Gap(float pixels) { ImGui::Dummy({0, pixels}); }
void DevOverlay::SameLine(float offset) { ImGui::SameLine(Max(offset, 0)); }

void DevOverlay::Progress(float fraction, std::string_view text) {
  // A null text makes ImGui write the percentage on the bar; an empty string would leave it blank.
  ImGui::ProgressBar(fraction, {-1, 0}, text.empty() ? nullptr : std::string(text).c_str());
}

void DevOverlay::Plot(std::string_view label, std::span<const float> values) {
  ImGui::PlotLines(std::string(label).c_str(), values.data(), static_cast<int>(values.size()));
}

// The label is also the widget's identity in ImGui, so two widgets in one window need different
// labels, if only after a "##".
bool DevOverlay::Button(std::string_view label) { return ImGui::Button(std::string(label).c_str()); }
bool DevOverlay::Checkbox(std::string_view label, bool& value) {
  return ImGui::Checkbox(std::string(label).c_str(), &value);
}

bool DevOverlay::Slider(std::string_view label, float& value, float min, float max) {
  return ImGui::SliderFloat(std::string(label).c_str(), &value, min, max);
}

bool DevOverlay::TextField(std::string_view label, std::string& value, float width) {
  if (width > 0) ImGui::SetNextItemWidth(width);
  return ImGui::InputText(std::string(label).c_str(), &value);
}

void DevOverlay::LabelAt(Vec2 position, std::string_view text, Color color, float scale) {
  // The background list lies behind all ImGui windows, so they cover these marks. Positions stay
  // in ImGui's downward y and are flipped when painted.
  ImGui::GetBackgroundDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize() * scale, {position.x, position.y},
                                          ImGui::ColorConvertFloat4ToU32(ToImGui(color)), text.data(),
                                          text.data() + text.size());
}

void DevOverlay::DotAt(Vec2 centre, float radius, Color color) {
  ImGui::GetBackgroundDrawList()->AddCircleFilled({centre.x, centre.y}, radius,
                                                  ImGui::ColorConvertFloat4ToU32(ToImGui(color)));
}

Vec2 DevOverlay::LabelSize(std::string_view text) {
  // Measured at the current font size; text drawn by `LabelAt` with a `scale` is larger by that
  // factor.
  const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
  return {size.x, size.y};
}

}  // namespace velkor
