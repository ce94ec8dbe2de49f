// Names of the engine ids, for tools that read them as text.
//
// Scripts never need this: they name ids in code (Units::L_LEADER_TANK).
// Tools outside the scripts do, so that a scenario file can say
// "L_LEADER_TANK" and a report can print a readable name back. Names are the
// bare entry names, without the namespace; matching is exact and
// case-sensitive.
//
//   std::optional<int> id = constant_names::unitTemplateByName("X_LEADER_CAR");  // 47
//   constant_names::unitTemplateName(47);                                         // "X_LEADER_CAR"
//
// Lookups by name give nothing for an unknown name; lookups by value give an
// empty string for a value that no entry has (a button id built from a base
// plus an offset, for one, has no name of its own).
#pragma once

#include <optional>
#include <string_view>

namespace constant_names {

std::optional<int> unitTemplateByName(std::string_view name);
std::string_view unitTemplateName(int templateId);

std::optional<int> interactionButtonByName(std::string_view name);
std::string_view interactionButtonName(int button);

std::optional<int> globalAbilityByName(std::string_view name);
std::string_view globalAbilityName(int ability);

std::optional<int> controllerButtonByName(std::string_view name);
std::string_view controllerButtonName(int button);

std::optional<int> factionIdByName(std::string_view name);
std::string_view factionIdName(int factionId);

}  // namespace constant_names
