// BalancingHelper: a level designer's calculator for balancing a map.
//
// A map script that loads it asks for two reports, written to the log and
// nowhere else: the human player's army and the computer's army set against
// the average unit of their factions, and one computer squad set against the
// computer's army. Both are built from the units on the map at the moment of
// the call (instance ids 0 to 200) and from the two stat tables below. The
// helper changes nothing in the game and keeps nothing in the save dictionary.
//
//   BalancingHelper balancing(sm, units);
//   balancing.compareUnitCompositionStats();               // the army report first,
//   balancing.calcAverageStatsOfEnemySquadComposition(3);  // then any squad of interest
//
// Its state lasts as long as the script that holds it: a squad report reads the
// faction and the computer army's averages of the latest comparison.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/script_manager.h"
#include "engine/unit.h"
#include "shared/units.h"

class BalancingHelper {
 public:
  BalancingHelper(engine::ScriptManager& sm, engine::UnitLookup& units);

  // ---- Constants and tables -----------------------------------------------------------------

  static constexpr int PLAYER_ID = 0;
  static constexpr int AI_ID = 1;
  // Faction markers: the human player commands the Allies, or the Axis.
  static constexpr int ALLIES_ID = 10;
  static constexpr int AXIS_ID = 11;
  // Every scan looks at the instance ids 0 to this one.
  static constexpr int HEURISTIC_MAX_NUMBER_OF_UNITS = 200;
  // Weight of health, damage and defence before they are summed.
  static constexpr int STAT_CALCULATION_FACTOR = 10;
  // A template id minus its side's offset is its row (counted from 1) in that side's table.
  static constexpr int ALLIES_UNIT_LIST_OFF_SET = 3;
  static constexpr int AXIS_UNIT_LIST_OFF_SET = 33;
  // From an Allied template id to its Axis counterpart.
  static constexpr int NUMBER_OF_FRACTION_UNITS = 30;
  static constexpr int NUMBER_OF_UNIT_STATS = 14;

  // Strength classes: what a unit is strong against (stat column 14) and what a vote gives.
  static constexpr int VERSUS_INFANTRY = 21;
  static constexpr int VERSUS_MACHINERY = 22;
  static constexpr int VERSUS_ARTILLERY = 23;
  static constexpr int VERSUS_PLANE = 24;
  static constexpr int VERSUS_BUILDING = 25;
  static constexpr int VERSUS_NONE = 0;

  // The stat columns, by their number (from 1).
  struct unitValueId {
    static constexpr int COST = 1;
    static constexpr int HEALTH_MAX = 2;
    static constexpr int HEALTH_PER_SUPPLY = 3;
    static constexpr int HP_EQUALS_DMG = 4;
    static constexpr int ACTIONPOINTS = 5;
    static constexpr int ATK_RANGE_MIN = 6;
    static constexpr int ATK_RANGE_MAX = 7;
    static constexpr int AMMO_RESSOURCE_MAX = 8;
    static constexpr int AMMO_RESSOURCE_PER_SUPPLY = 9;
    static constexpr int FUEL_MAX = 10;
    static constexpr int FUEL_PER_SUPPLY = 11;
    static constexpr int AVERAGE_DAMAGE = 12;
    static constexpr int AVERAGE_DEFENSE = 13;
    static constexpr int STRENGTH = 14;
  };

  // One row per combat template of a side, in template-id order; no headquarters or airfield.
  static constexpr int UNITS_PER_TABLE = 28;
  using StatRow = std::array<int, NUMBER_OF_UNIT_STATS>;
  using StatTable = std::array<StatRow, UNITS_PER_TABLE>;
  static const StatTable alliesUnits;
  static const StatTable axisUnits;

  // The 14 column averages of a list, column c at index c - 1; empty until computed.
  using Stats = std::vector<int>;
  // Column c of the averages; 0 while they are empty.
  static int stat(const Stats& stats, int column);

  // ---- The two reports ----------------------------------------------------------------------

  // Finds the player's faction, collects both armies and writes the army report.
  void compareUnitCompositionStats();
  // Collects the computer's units of the squad and writes the squad report, measured
  // against the computer army of the latest comparison.
  void calcAverageStatsOfEnemySquadComposition(int squadId);

  // ---- Steps of the reports -----------------------------------------------------------------

  // The first unit of player 0 with a side template decides; none leaves it undetermined.
  void checkPlayerFraction();
  void setUpFractionUnitLists();
  void setUpEnemySquadList(int squadId);
  // Column averages of a list of template ids over its faction's table; zeros for no entry.
  static Stats calcAverageStats(const std::vector<int>& templateIds, const StatTable& table,
                                int tableOffSet);
  // The class more entries are strong against than any other; VERSUS_NONE on a tie.
  static int calcStrengthOfUnitComposition(const std::vector<int>& templateIds,
                                           const StatTable& table, int tableOffSet);
  // (HEALTH_MAX / 1000) * AVERAGE_DEFENSE + HEALTH_MAX, in thousandths, exact.
  static std::int64_t effectiveHealthMilli(const Stats& stats);
  // The class word of a strength: INFANTRY ... NONE.
  static const char* strengthName(int strength);

  // ---- State --------------------------------------------------------------------------------

  int getPlayerFraction() const { return playerFraction; }
  void setPlayerFraction(int fraction) { playerFraction = fraction; }
  int getFractionUnitListOffSet() const { return fractionUnitListOffSet; }
  void setFractionUnitListOffSet(int offSet) { fractionUnitListOffSet = offSet; }

  // Template ids, one per unit found.
  std::vector<int> _playerUnits;
  std::vector<int> _enemyUnits;
  std::vector<int> _enemySquadUnits;
  Stats _playerUnitsStats;
  Stats _enemyUnitsStats;
  Stats _enemySquadUnitsStats;
  Stats _alliesUnitsStats;
  Stats _axisUnitsStats;

  int playerFraction = -1;
  int fractionUnitListOffSet = 0;

 private:
  bool playerIsAxis() const { return playerFraction == AXIS_ID; }
  // The player's side table and the other one, with the offsets of their rows.
  const StatTable& playerTable() const { return playerIsAxis() ? axisUnits : alliesUnits; }
  const StatTable& enemyTable() const { return playerIsAxis() ? alliesUnits : axisUnits; }
  int playerTableOffSet() const {
    return playerIsAxis() ? AXIS_UNIT_LIST_OFF_SET : ALLIES_UNIT_LIST_OFF_SET;
  }
  int enemyTableOffSet() const {
    return playerIsAxis() ? ALLIES_UNIT_LIST_OFF_SET : AXIS_UNIT_LIST_OFF_SET;
  }
  const Stats& playerFactionStats() const {
    return playerIsAxis() ? _axisUnitsStats : _alliesUnitsStats;
  }
  const Stats& enemyFactionStats() const {
    return playerIsAxis() ? _alliesUnitsStats : _axisUnitsStats;
  }

  // The row of a template in a side's table.
  static const StatRow& row(const StatTable& table, int tableOffSet, int templateId);
  // Every template of a side's table, in row order.
  static std::vector<int> allTemplates(bool allies);
  static std::int64_t percent(std::int64_t part, std::int64_t whole);
  static std::string num(std::int64_t value);
  // One report line: the pieces joined by a tab, ending in a line break.
  void writeLine(const std::vector<std::string>& pieces);

  engine::ScriptManager& sm_;
  engine::UnitLookup& units_;
};
