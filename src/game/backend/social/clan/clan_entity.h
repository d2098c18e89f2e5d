#pragma once

// A clan as other records carry it: beside a player's details, in a login's reply, on a board and in an invitation.
// The clan's avatar is one icon, or three coloured layers drawn one over another.

#include <cstdint>
#include <optional>
#include <string>

#include "game/backend/core/format/function_records.h"
#include "game/backend/core/profile/level_records.h"
#include "game/backend/core/profile/statistics_info.h"

namespace velkor::backend {

enum class ClanVisibility : std::int32_t {
  OPEN = 0,        ///< anyone may join at once
  BY_REQUEST = 1,  ///< joining needs an accepted join request
};

/// Which parts of a clan's record a read brings.
struct QRVClanConstraints {
  bool LoadAvatar = false;
  bool LoadLevel = false;
  bool LoadStatistics = false;
  bool LoadClanData = false;
  bool LoadMembersCount = false;
  bool LoadVisibility = false;
  bool LoadDescription = false;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, LoadAvatar, LoadLevel, LoadStatistics, LoadClanData, LoadMembersCount, LoadVisibility,
                  LoadDescription);
  }

  static QRVClanConstraints Full() { return {true, true, true, true, true, true, true}; }
  static QRVClanConstraints Default() { return {true, false, false, false, true, true, false}; }
};

/// One layer of a composed avatar: its picture and an index into the clan colour palette.
struct ColorAvatar {
  std::string AvatarID;
  std::int32_t ColorID = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, AvatarID, ColorID); }
  bool operator==(const ColorAvatar&) const = default;
};

struct ClanAvatarInfo {
  std::string SimpleIconID;
  std::optional<ColorAvatar> ComplexBackground;
  std::optional<ColorAvatar> ComplexForeground;
  std::optional<ColorAvatar> ComplexEmblem;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, SimpleIconID, ComplexBackground, ComplexForeground, ComplexEmblem);
  }
  bool operator==(const ClanAvatarInfo&) const = default;
};

/// A clan's record; the parts that the constraints of a read did not ask for stay empty.
struct ClanEntity {
  std::string ClanID;
  std::string DisplayName;
  std::string Description;
  std::int32_t MembersCount = 0;
  ClanVisibility Visibility = ClanVisibility::OPEN;
  std::optional<ClanAvatarInfo> Avatar;
  std::optional<EntityLevelInfo> LevelInfo;
  std::optional<StatisticsInfo> Statistics;
  std::optional<DataInfo> ClanData;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ClanID, DisplayName, Description, MembersCount, Visibility, Avatar, LevelInfo, Statistics,
                  ClanData);
  }
};

}  // namespace velkor::backend
