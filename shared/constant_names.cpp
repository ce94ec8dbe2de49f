/*
 * Builds one constant table per kind of id and answers lookups in both directions from it. The
 * tables expand the same lists that define the constants, so an entry added to a list gets its
 * name here without further work. Each public function only picks its table; byName and nameOf do
 * the scanning.
 */
#include "shared/constant_names.h"

#include <span>

#include "shared/constants.h"
#include "shared/units.h"

namespace constant_names {
namespace {

struct Entry {
    std::string_view name;
    int value;
};

// The # turns the entry's name into text and the trailing comma separates the array elements:
// X(FACE_UP, 5) becomes Entry{"FACE_UP", 5},.
#define MISSION_NAME_ENTRY(name, value) Entry{#name, value},

constexpr Entry kUnitTemplates[] = {
#define MISSION_UNIT_TEMPLATE MISSION_NAME_ENTRY
#include "shared/units.inc"
#undef MISSION_UNIT_TEMPLATE
};
constexpr Entry kInteractionButtons[] = {MISSION_INTERACTION_BUTTONS(MISSION_NAME_ENTRY)};
constexpr Entry kGlobalAbilities[] = {MISSION_GLOBAL_ABILITIES(MISSION_NAME_ENTRY)};
constexpr Entry kControllerButtons[] = {MISSION_CONTROLLER_BUTTONS(MISSION_NAME_ENTRY)};
constexpr Entry kFactionIds[] = {MISSION_FACTION_IDS(MISSION_NAME_ENTRY)};

#undef MISSION_NAME_ENTRY

// The tables are a few dozen entries long and read while parsing a file, so
// a straight scan is all they need.
std::optional<int> byName(std::span<const Entry> table, std::string_view name) {
    for (const Entry& e : table)
        if (e.name == name) return e.value;
    // An empty optional rather than a reserved number, since -1 (NONE) and 0 (SUPPLY) are real
    // ids.
    return std::nullopt;
}

// The first match wins if two entries share a value. Found names view string literals and stay
// valid for the whole run; the empty result has a null data(), so test it with empty().
std::string_view nameOf(std::span<const Entry> table, int value) {
    for (const Entry& e : table)
        if (e.value == value) return e.name;
    return {};
}

}  // namespace

std::optional<int> unitTemplateByName(std::string_view name) { return byName(kUnitTemplates, name); }
std::string_view unitTemplateName(int templateId) { return nameOf(kUnitTemplates, templateId); }

std::optional<int> interactionButtonByName(std::string_view name) { return byName(kInteractionButtons, name); }
std::string_view interactionButtonName(int button) { return nameOf(kInteractionButtons, button); }

std::optional<int> globalAbilityByName(std::string_view name) { return byName(kGlobalAbilities, name); }
std::string_view globalAbilityName(int ability) { return nameOf(kGlobalAbilities, ability); }

std::optional<int> controllerButtonByName(std::string_view name) { return byName(kControllerButtons, name); }
std::string_view controllerButtonName(int button) { return nameOf(kControllerButtons, button); }

std::optional<int> factionIdByName(std::string_view name) { return byName(kFactionIds, name); }
std::string_view factionIdName(int factionId) { return nameOf(kFactionIds, factionId); }

}  // namespace constant_names
