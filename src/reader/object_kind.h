// The kind codes a classified record is given in lObjectKind.
#pragma once

#include <cstdint>

namespace qel {

// ObjectKind codes held in lObjectKind. There is no code 3.
enum ObjectKind : std::int32_t {
  kUndecided = 0,  // a character before its decoder tells human from AI
  kHumanCharacter = 1,
  kShip = 2,
  kCampaignRecord = 4,
  kNewsStory = 5,
  kPreparedMissions = 6,
  kOtherRecord = 7,
  kAICharacter = 8,
};

}  // namespace qel
