// Text: the keys of the engine's localised texts.
//
// Each key is a constant whose value is its own name; the engine looks the
// text up by that string. A script names a key only through this namespace,
// so a key that does not exist fails to compile instead of showing an empty
// subtitle in the game:
//
//   displaySubtitle(Text::T_MISSION_VICTORY);
//   {MISSION_ID, true, Text::T_CAMP_L1_1_PRIMARY1, 50}   // a missions row
//
// The keys themselves are listed in text.inc; a key is added there, once.
// There is deliberately no lookup by a name built at run time.
#pragma once

#include <string_view>

namespace Text {

#define MISSION_TEXT_KEY(name) inline constexpr std::string_view name = #name;
#include "shared/text.inc"
#undef MISSION_TEXT_KEY

}  // namespace Text
