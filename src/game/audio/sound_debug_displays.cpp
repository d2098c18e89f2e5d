#include "game/audio/sound_debug_displays.h"

#include "engine/audio/audio_source.h"
#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "game/audio/engines/engine_sound_pool.h"
#include "game/audio/engines/jet_sound_provider.h"
#include "game/audio/guns/turret_loop_sound.h"
#include "game/audio/hearing.h"
#include "game/core/runtime/unit.h"
#include "game/hud/camera/camera_manager.h"

namespace velkor {
namespace {

const RegisterTypes<JetSoundDebugDisplay, TurretSoundDebugDisplay> registered;

constexpr float LOG_INTERVAL = 3;  ///< seconds
constexpr float AUDIBLE = 0.01f;
constexpr std::string_view EXT_NAMES[]{"Idle", "IdlFr", "Idle2", "IdlBk", "Max", "MaxBk", "MaxFr", "ABBk", "Flyby"};
constexpr std::string_view CPT_NAMES[]{"Idle", "Max", "AB", "Wind", "Turb", "Avio"};

char YesNo(bool flag) { return flag ? 'Y' : 'N'; }

std::string CameraLine() {
  if (!CameraManager::Instance) return {};
  const Viewpoint view = Viewpoint::Current();
  return fmt::format("Cam: {}  Sel: {}  Interior: {}\n", EnumName(view.type),
                     view.selectedUnit ? view.selectedUnit->unitName : "-", YesNo(view.isInterior));
}

std::string AudibleLayers(const JetLevels& levels, int layer, std::span<const std::string_view> names) {
  std::string text;
  for (const std::string_view name : names) {
    if (const float volume = levels[layer++].volume; volume > AUDIBLE) text += fmt::format(" {}={:.1f}", name, volume);
  }
  return text;
}

std::string JetLines(const JetSoundProvider& jet) {
  const JetSoundState& state = jet.GetCurrentState();
  std::string text = fmt::format("[{}] {:.18}  dist:{:.0f}m  rpm:{:.2f}\n", jet.hasSlot ? '*' : '-', jet.Name(),
                                 jet.distanceToCamera, state.spool.smoothedRpm);
  text += fmt::format("    sel:{}  cpt:{}  flyby:{:.2f}  dir:{:.2f}  dop:{:.1f}  dBk:{:.2f}  dFr:{:.2f}\n",
                      YesNo(jet.IsSelected()), YesNo(jet.IsCockpitView()), state.flybyVolumeMultiplier,
                      state.dirOverallMultiplier, JetDopplerLevel(JetLayer::Idle, jet.IsSelected()),
                      JetDirectionGain(LayerFacing::Back, state.aspect),
                      JetDirectionGain(LayerFacing::Front, state.aspect));
  if (!jet.hasSlot) return text;
  text += "    Ext:" + AudibleLayers(state.levels, JetLayer::Idle, EXT_NAMES) + "\n";
  const std::string cockpit = AudibleLayers(state.levels, JetLayer::IdleCockpit, CPT_NAMES);
  return cockpit.empty() ? text : text + "    Cpt:" + cockpit + "\n";
}

std::string GetSourceStatus(std::string_view prefix, const GunVoice& voice) {
  const auto [start, loop, end] = voice.Sources();
  if (!start || !loop || !end) return fmt::format("{}:null", prefix);  // a gun that has not fired yet
  if (!voice.IsOn()) return fmt::format("{}:OFF", prefix);
  return fmt::format("{}:[{}{}{}] sv:{:.2f} lv:{:.2f} ev:{:.2f}", prefix, start->IsPlaying() ? 'S' : '.',
                     loop->IsPlaying() ? 'L' : '.', end->IsPlaying() ? 'E' : '.', start->volume, loop->volume,
                     end->volume);
}

}  // namespace

void SoundDebugDisplay::Describe(Fields& fields) { VELKOR_FIELDS(fields, debugText, debugCanvas); }

void SoundDebugDisplay::OnEnable() {
  if (debugCanvas) debugCanvas->SetActive(true);
}

void SoundDebugDisplay::OnDisable() {
  if (debugCanvas) debugCanvas->SetActive(false);
}

void JetSoundDebugDisplay::Update() {
  if (!JetSoundPool::Instance || !debugText) return;
  std::string text = CameraLine() + "\n";
  for (const auto provider : JetSoundPool::Instance->GetRegisteredProviders()) {
    if (const auto jet = provider.As<JetSoundProvider>()) text += JetLines(*jet) + "\n";
  }
  debugText->SetText(text);
  if ((_logTimer += Time::Delta()) < LOG_INTERVAL) return;
  _logTimer = 0;
  Log::Info("[JSD] {}", ReplaceAll(text, "\n", " | "));
}

void TurretSoundDebugDisplay::RefreshList() {
  _turretSounds = FindComponents<TurretLoopSound>();
  _refreshTimer = 0;
}

void TurretSoundDebugDisplay::Update() {
  if (!debugText) return;
  if ((_refreshTimer += Time::Delta()) >= REFRESH_INTERVAL) RefreshList();
  std::string text = fmt::format("=== Turret Sound Debug ({} found) ===\n{}\n", _turretSounds.size(), CameraLine());
  for (const auto gun : _turretSounds) {
    if (!gun) continue;
    text += fmt::format("{:.20}/{:.15}  Fire:{}\n  {}  {}  {}\n\n", gun->Node().Root()->Name(), gun->Name(),
                        gun->IsFiring() ? "YES" : "no", GetSourceStatus("N", gun->NearVoice()),
                        GetSourceStatus("F", gun->FarVoice()), GetSourceStatus("C", gun->CockpitVoice()));
  }
  debugText->SetText(text);
}

}  // namespace velkor
