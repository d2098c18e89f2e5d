/*
 * Estimates a warhead's casing weight from its explosive, and from that the mean mass of a
 * fragment.
 */
#include "game/damage/warhead.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<WarheadData> registered;

// Kilograms of casing for each of explosive.
constexpr float HEAT_CASE_PER_KG = 0.3f;
constexpr float HE_CASE_PER_KG = 1.6f;
constexpr float AP_CASE_PER_KG = 1.8f;
constexpr float SHELL_CASE_PER_KG = 5;

constexpr float FRAGMENT_MU_REF_G = 0.11f;
constexpr float FRAGMENT_MU_REF_CASE_KG = 0.53f;
constexpr float FRAGMENT_MU_EXPONENT = 0.6f;

}  // namespace

float Warhead::CaseKg() const {
  // Tested before shell, so a HEAT shell gets the light casing too.
  if (kind == AmmoKind::HEAT) return explosiveKg * HEAT_CASE_PER_KG;
  if (shell) return explosiveKg * SHELL_CASE_PER_KG;
  return explosiveKg * (kind == AmmoKind::AP ? AP_CASE_PER_KG : HE_CASE_PER_KG);
}

float Warhead::FragmentMassG() const {
  if (kind == AmmoKind::HEAT) return 0;
  // Heavier casings give heavier fragments: 1 kg of explosive in an HE bomb means 1.6 kg of casing
  // and about 0.21 g.
  return FRAGMENT_MU_REF_G * std::pow(CaseKg() / FRAGMENT_MU_REF_CASE_KG, FRAGMENT_MU_EXPONENT);
}

void WarheadData::Describe(Fields& fields) { VELKOR_FIELDS(fields, kind, penetrationMm, explosiveKg); }

}  // namespace velkor
