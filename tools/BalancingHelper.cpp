/*
 * Compares the armies on a map in numbers and writes the result to the script log. The army report
 * finds the player's faction, collects one template id for each counted unit of both sides,
 * averages the matching stat rows and sets each army against the average of its whole faction. The
 * squad report does the same for one computer squad, but sets it against the enemy army. It takes
 * the faction offset and the army averages as the last army report left them, so that report has
 * to run first. Stat rows are found by template id, which ties the order of the tables to the
 * order of the ids.
 */
#include "tools/BalancingHelper.h"

#include <utility>

// =============================================================================================
// Stat tables
// =============================================================================================
//
// Columns: COST, HEALTH_MAX, HEALTH_PER_SUPPLY, HP_EQUALS_DMG, ACTIONPOINTS, ATK_RANGE_MIN,
// ATK_RANGE_MAX, AMMO_RESSOURCE_MAX, AMMO_RESSOURCE_PER_SUPPLY, FUEL_MAX, FUEL_PER_SUPPLY,
// AVERAGE_DAMAGE, AVERAGE_DEFENSE, STRENGTH.

const BalancingHelper::StatTable BalancingHelper::alliesUnits{{
    { 200,  100,  100,   50,    4,    0,    2,    6,    6,    0,    0,   25,   38, VERSUS_INFANTRY},  // L_INFANTRY_MG
    { 250,  100,  100,   50,    4,    0,    3,    6,    6,    0,    0,   33,   38, VERSUS_MACHINERY},  // L_INFANTRY_AT
    { 400,  120,  120,   33,    5,    0,    1,    5,    5,    0,    0,   34,   38, VERSUS_BUILDING},  // L_INFANTRY_FLAME
    { 300,   80,   80,   33,    3,    0,    4,    4,    4,    0,    0,   27,   38, VERSUS_INFANTRY},  // L_INFANTRY_SNIPER
    { 500,  120,  120,   25,    4,    0,    1,   15,    1,    0,    0,   20,   38, VERSUS_BUILDING},  // L_INFANTRY_ENGINEER
    { 600,  100,   30,   33,    9,    0,    3,    6,    3,   45,   23,   28,   65, VERSUS_INFANTRY},  // L_TANK_ARMORED_CAR
    { 600,   80,   30,   40,    8,    0,    3,    4,    2,   40,   20,   39,   65, VERSUS_NONE},  // L_TANK_CRUISER_CRUSADER
    { 650,  120,   25,   33,    6,    0,    3,    5,    3,   30,   15,   40,   65, VERSUS_NONE},  // L_TANK_INFANTRY_VALENTINE
    { 850,  100,   25,   40,    8,    0,    3,    4,    2,   40,   20,   46,   65, VERSUS_NONE},  // L_TANK_MEDIUM_GRANT
    {1000,  120,   20,   33,    7,    0,    3,    6,    3,   30,   15,   51,   65, VERSUS_NONE},  // L_TANK_INFANTRY_MATILDA
    { 900,   90,   20,   40,    7,    0,    3,    4,    3,   35,   18,   57,   65, VERSUS_ARTILLERY},  // L_TANK_MEDIUM_SHERMAN
    {1500,  140,   20,   40,    6,    0,    3,    5,    2,   30,   15,   71,   65, VERSUS_NONE},  // L_TANK_HEAVY_CHURCHILL
    { 800,  100,   20,   40,    7,    0,    4,    4,    3,   35,   18,   41,   65, VERSUS_MACHINERY},  // L_TANK_DESTROYER
    {   0,  220,   33,   43,    7,    0,    3,    4,    2,   40,   30,   51,   65, VERSUS_NONE},  // L_LEADER_TANK
    {   0,   80,   70,    0,    7,    0,    0,    0,    0,   40,   30,    0,   48, VERSUS_NONE},  // L_TRUCK_INFANTRY_MOUNT
    {   0,   80,   30,    0,    7,    0,    0,    0,    0,   40,   30,    0,   48, VERSUS_NONE},  // L_TRUCK_PRIME_MOVER
    {1000,  100,   35,    0,   10,    0,    0,   10,    0,    0,    0,    0,   48, VERSUS_NONE},  // L_TRUCK_SUPPLY
    { 450,  100,   25,   25,    6,    0,    3,    5,    3,   45,   23,    7,   48, VERSUS_PLANE},  // L_TRUCK_MOBILE_AA
    { 500,  100,   25,   40,    0,    0,    4,    4,    4,    0,    0,   41,   55, VERSUS_MACHINERY},  // L_ARTILLERY_AT
    { 700,  100,   25,   40,    0,    0,    4,    4,    4,    0,    0,   47,   55, VERSUS_MACHINERY},  // L_ARTILLERY_HYBRID_LAND
    { 700,  100,   25,   40,    0,    0,    4,    4,    2,    0,    0,   47,   55, VERSUS_PLANE},  // L_ARTILLERY_HYBRID_AIR
    { 600,  100,   25,   25,    0,    1,    4,    4,    2,    0,    0,   30,   55, VERSUS_NONE},  // L_ARTILLERY_MORTAR
    {1250,   80,   20,   40,    0,    2,    6,    3,    1,    0,    0,   71,   55, VERSUS_INFANTRY},  // L_ARTILLERY_HOWITZER
    { 350,   80,   80,   25,    9,    0,    2,    4,    4,    3,    3,   26,   86, VERSUS_INFANTRY},  // L_PLANE_FIGHTER_LIGHT_MUSTANG
    { 550,  100,   50,   40,    8,    0,    2,    4,    4,    3,    3,   33,   86, VERSUS_INFANTRY},  // L_PLANE_FIGHTER_LIGHT_SPITFIRE
    { 800,  120,   40,   40,    7,    0,    2,    4,    2,    5,    5,   45,   86, VERSUS_PLANE},  // L_PLANE_FIGHTER_HEAVY
    {1100,  110,   25,    0,    7,    0,    1,    3,    2,    4,    4,   74,   86, VERSUS_INFANTRY},  // L_PLANE_BOMBER_DIVE
    {1500,  130,   30,    0,    6,    0,    1,    2,    1,    5,    5,   83,   86, VERSUS_INFANTRY},  // L_PLANE_BOMBER_MEDIUM
}};

// The position of a row is its key: row() computes it from the template id, and the names at the
// line ends are only comments. A row inserted or moved here without the same change to the ids
// gives the later templates wrong figures. Both tables have 28 rows. Defense differs by class:
// infantry has 40 here against 38, tanks 63 against 65, trucks 47 against 48, artillery 53 against
// 55, while planes have 86 in both.
const BalancingHelper::StatTable BalancingHelper::axisUnits{{
    { 200,  100,  100,   50,    4,    0,    2,    6,    6,    0,    0,   25,   40, VERSUS_INFANTRY},  // X_INFANTRY_MG
    { 250,  100,  100,   50,    4,    0,    3,    6,    6,    0,    0,   33,   40, VERSUS_MACHINERY},  // X_INFANTRY_AT
    { 400,  120,  120,   33,    5,    0,    1,    5,    5,    0,    0,   34,   40, VERSUS_BUILDING},  // X_INFANTRY_FLAME
    { 300,   80,   80,   33,    3,    0,    4,    4,    4,    0,    0,   27,   40, VERSUS_INFANTRY},  // X_INFANTRY_SNIPER
    { 500,  120,  120,   25,    4,    0,    1,   15,    1,    0,    0,   20,   40, VERSUS_BUILDING},  // X_INFANTRY_ENGINEER
    { 600,  100,   30,   33,    9,    0,    3,    6,    3,   45,   23,   28,   63, VERSUS_INFANTRY},  // X_TANK_ARMORED_CAR
    { 500,   70,   30,   40,    8,    0,    3,    5,    5,   35,   35,   33,   63, VERSUS_NONE},  // X_TANK_LIGHT_FIAT_L6
    { 650,   80,   30,   40,    9,    0,    3,    4,    2,   45,   23,   40,   63, VERSUS_NONE},  // X_TANK_LIGHT_PANZER_II
    { 800,   90,   30,   40,    7,    0,    3,    5,    3,   35,   25,   45,   63, VERSUS_NONE},  // X_TANK_MEDIUM_FIAT_M14
    { 900,  100,   20,   40,    8,    0,    3,    6,    3,   40,   20,   51,   63, VERSUS_NONE},  // X_TANK_MEDIUM_PANZER_III
    {1100,  120,   25,   33,    7,    0,    3,    4,    3,   30,   15,   57,   63, VERSUS_ARTILLERY},  // X_TANK_MEDIUM_PANZER_IV
    {1500,  140,   20,   40,    6,    0,    3,    5,    2,   30,   15,   71,   63, VERSUS_NONE},  // X_TANK_HEAVY
    { 800,  100,   20,   40,    7,    0,    4,    4,    3,   35,   18,   41,   63, VERSUS_MACHINERY},  // X_TANK_DESTROYER
    {   0,  200,   30,   25,    9,    0,    3,    6,    3,   45,   23,   35,   63, VERSUS_INFANTRY},  // X_LEADER_CAR
    {   0,   80,   70,    0,    7,    0,    0,    0,    0,   40,   30,    0,   47, VERSUS_NONE},  // X_TRUCK_INFANTRY_MOUNT
    {   0,   80,   30,    0,    7,    0,    0,    0,    0,   40,   30,    0,   47, VERSUS_NONE},  // X_TRUCK_PRIME_MOVER
    {1000,  100,   35,    0,   10,    0,    0,   10,    0,    0,    0,    0,   47, VERSUS_NONE},  // X_TRUCK_SUPPLY
    { 450,  100,   25,   25,    6,    0,    3,    5,    3,   45,   23,    7,   47, VERSUS_PLANE},  // X_TRUCK_MOBILE_AA
    { 500,  100,   25,   40,    0,    0,    4,    4,    4,    0,    0,   41,   53, VERSUS_MACHINERY},  // X_ARTILLERY_AT
    { 700,  100,   25,   40,    0,    0,    4,    4,    4,    0,    0,   47,   53, VERSUS_MACHINERY},  // X_ARTILLERY_HYBRID_LAND
    { 700,  100,   25,   40,    0,    0,    4,    4,    2,    0,    0,   47,   53, VERSUS_PLANE},  // X_ARTILLERY_HYBRID_AIR
    { 600,  100,   25,   25,    0,    1,    4,    4,    2,    0,    0,   30,   53, VERSUS_NONE},  // X_ARTILLERY_MORTAR
    {1250,   80,   20,   40,    0,    2,    6,    3,    1,    0,    0,   71,   53, VERSUS_INFANTRY},  // X_ARTILLERY_HOWITZER
    { 350,   80,   80,   25,    9,    0,    2,    4,    4,    3,    3,   26,   86, VERSUS_INFANTRY},  // X_PLANE_FIGHTER_LIGHT_FOLGORE
    { 550,  100,   50,   40,    8,    0,    2,    4,    4,    3,    3,   33,   86, VERSUS_INFANTRY},  // X_PLANE_FIGHTER_LIGHT_ME109
    { 800,  120,   40,   40,    7,    0,    2,    4,    2,    5,    5,   45,   86, VERSUS_PLANE},  // X_PLANE_FIGHTER_HEAVY
    {1100,  110,   25,    0,    7,    0,    1,    3,    2,    4,    4,   74,   86, VERSUS_INFANTRY},  // X_PLANE_BOMBER_DIVE
    {1500,  130,   30,    0,    6,    0,    1,    2,    1,    5,    5,   83,   86, VERSUS_INFANTRY},  // X_PLANE_BOMBER_MEDIUM
}};

BalancingHelper::BalancingHelper(engine::ScriptManager& sm, engine::UnitLookup& units)
    : sm_(sm), units_(units) {}

// =============================================================================================
// The army report
// =============================================================================================

void BalancingHelper::compareUnitCompositionStats() {
  // The order matters: the faction check sets the offset, the lists are filtered with it, and the
  // averages are taken from the lists.
  checkPlayerFraction();
  setUpFractionUnitLists();

  _playerUnitsStats = calcAverageStats(_playerUnits, playerTable(), playerTableOffSet());
  _enemyUnitsStats = calcAverageStats(_enemyUnits, enemyTable(), enemyTableOffSet());
  // The yardstick for a faction takes each template of its table once, whatever stands on the map.
  // Trucks with no damage and units with cost 0 are included and pull it down: the Allied damage
  // column adds up to 1067 over 28 rows, about 38.
  _alliesUnitsStats = calcAverageStats(allTemplates(true), alliesUnits, ALLIES_UNIT_LIST_OFF_SET);
  _axisUnitsStats = calcAverageStats(allTemplates(false), axisUnits, AXIS_UNIT_LIST_OFF_SET);

  const Stats& player = _playerUnitsStats;
  const Stats& enemy = _enemyUnitsStats;
  const Stats& playerFaction = playerFactionStats();
  const Stats& enemyFaction = enemyFactionStats();
  using V = unitValueId;

  writeLine({"Number of player units: ", num(_playerUnits.size()), "/",
             "Number of enemy units: ", num(_enemyUnits.size()), "\n"});
  // The damage figure is printed with STAT_CALCULATION_FACTOR still in it, so it is that many
  // times the table's value. The percentage is free of it, as both sides carry it. An Allied
  // player with nothing but L_INFANTRY_MG has 25 against about 38.1 and reads 65 %.
  writeLine({"##########_____DMG\t", "P:", num(stat(player, V::AVERAGE_DAMAGE)), "=",
             num(percent(stat(player, V::AVERAGE_DAMAGE), stat(playerFaction, V::AVERAGE_DAMAGE))),
             "%", "E:", num(stat(enemy, V::AVERAGE_DAMAGE)), "=",
             num(percent(stat(enemy, V::AVERAGE_DAMAGE), stat(enemyFaction, V::AVERAGE_DAMAGE))),
             "%"});
  // Health is shown with defense worked in. Only the printed figure is divided by 1000; the
  // percentage is taken from the undivided values, so that it isn't rounded twice.
  writeLine({"##########_____HEALTH\t", "P:", num(effectiveHealthMilli(player) / 1000), "=",
             num(percent(effectiveHealthMilli(player), effectiveHealthMilli(playerFaction))), "%",
             "E:", num(effectiveHealthMilli(enemy) / 1000), "=",
             num(percent(effectiveHealthMilli(enemy), effectiveHealthMilli(enemyFaction))),
             "%\n"});
  // These columns are averaged without the factor, so they print in the units of the tables, as
  // army average / faction average instead of a percentage.
  const std::pair<const char*, int> rows[] = {
      {"##########_____AP\t", V::ACTIONPOINTS},
      {"##########_____ATK_RANGE", V::ATK_RANGE_MAX},
      {"##########_____AMMO_RSC", V::AMMO_RESSOURCE_MAX},
      {"##########_____FUEL\t", V::FUEL_MAX},
      {"##########_____COST\t", V::COST},
  };
  for (const auto& [label, column] : rows) {
    writeLine({label, "P:", num(stat(player, column)), "/", num(stat(playerFaction, column)),
               "E:", num(stat(enemy, column)), "/", num(stat(enemyFaction, column))});
  }
  // The class is counted from the list of units and not read from the averages, because a mean of
  // class codes would name no class.
  writeLine({std::string("##########_____Player Unit composition strong against: ") +
             strengthName(calcStrengthOfUnitComposition(_playerUnits, playerTable(),
                                                        playerTableOffSet()))});
  writeLine({std::string("##########_____Enemy Unit composition strong against: ") +
             strengthName(calcStrengthOfUnitComposition(_enemyUnits, enemyTable(),
                                                        enemyTableOffSet()))});
  writeLine({"\n"});
}

// =============================================================================================
// The squad report
// =============================================================================================

void BalancingHelper::calcAverageStatsOfEnemySquadComposition(int squadId) {
  // The faction isn't looked up here: the list and the table both follow the offset and faction
  // from the last compareUnitCompositionStats. The squad itself is read fresh, so after losses its
  // current units are compared with army averages from before them.
  setUpEnemySquadList(squadId);
  _enemySquadUnitsStats = calcAverageStats(_enemySquadUnits, enemyTable(), enemyTableOffSet());

  // Before any comparison the army's averages are empty and read as zeros.
  const Stats& squad = _enemySquadUnitsStats;
  const Stats& enemy = _enemyUnitsStats;
  using V = unitValueId;

  writeLine({"##########_____NUMBER_OF_UNITS_IN_SQUAD ", num(squadId), ": ",
             num(_enemySquadUnits.size())});
  // The share is taken of the enemy army's average and not of the faction's. Without an earlier
  // army report that average is 0, and percent() turns it into 0 %.
  writeLine({"##########_____DMG\t", num(stat(squad, V::AVERAGE_DAMAGE)), "=",
             num(percent(stat(squad, V::AVERAGE_DAMAGE), stat(enemy, V::AVERAGE_DAMAGE))), "%"});
  writeLine({"##########_____HEALTH\t", num(effectiveHealthMilli(squad) / 1000), "=",
             num(percent(effectiveHealthMilli(squad), effectiveHealthMilli(enemy))), "%\n"});
  const std::pair<const char*, int> rows[] = {
      {"##########_____AP\t", V::ACTIONPOINTS},
      {"##########_____ATK_RANGE", V::ATK_RANGE_MAX},
      {"##########_____AMMO_RSC", V::AMMO_RESSOURCE_MAX},
      {"##########_____FUEL\t", V::FUEL_MAX},
      {"##########_____COST\t", V::COST},
  };
  // The second figure is the average of the enemy army, where the army report prints that of the
  // faction.
  for (const auto& [label, column] : rows) {
    writeLine({label, num(stat(squad, column)), "/", num(stat(enemy, column))});
  }
  writeLine({std::string("##########_____Enemy Squad composition strong against: ") +
             strengthName(calcStrengthOfUnitComposition(_enemySquadUnits, enemyTable(),
                                                        enemyTableOffSet()))});
  writeLine({"\n"});
}

// =============================================================================================
// Steps
// =============================================================================================

void BalancingHelper::checkPlayerFraction() {
  // Found again at every comparison: a faction left from an earlier map state
  // would count the wrong side's templates.
  setPlayerFraction(-1);
  // The Allied branch below returns without touching the offset, so it depends on this reset. An
  // Axis offset left from an earlier call would make both lists pick the wrong templates.
  setFractionUnitListOffSet(0);
  // The lowest unit id that qualifies decides, and the search stops there. Ids without a unit are
  // skipped, and a unit with an id above the limit isn't seen by this loop or by the two that fill
  // the lists.
  for (int id = 0; id <= HEURISTIC_MAX_NUMBER_OF_UNITS; ++id) {
    engine::UnitPtr unit = units_.getUnitById(id);
    if (!unit || unit->getPlayerId() != PLAYER_ID) continue;
    const int t = unit->getTemplateId();
    // The range reaches up to the airfield, so a building can settle the faction too. A player's
    // unit from neither range, such as a neutral template, is passed over and the search goes on.
    if (t >= Units::L_INFANTRY_MG && t <= Units::L_BUILDING_AIRFIELD) {
      setPlayerFraction(ALLIES_ID);
      writeLine({"PLAYER IS ALLIES!"});
      return;
    }
    if (t >= Units::X_INFANTRY_MG && t <= Units::X_BUILDING_AIRFIELD) {
      setPlayerFraction(AXIS_ID);
      // This offset moves the player's window of template ids up and the enemy's down by the same
      // amount, which makes the two change places.
      setFractionUnitListOffSet(NUMBER_OF_FRACTION_UNITS);
      writeLine({"PLAYER IS AXIS!"});
      return;
    }
  }
  // No unit decides: the offset stays 0, so both lists and tables read as for an Allied player.
}

// Each unit adds one entry, so five units of one template appear five times and weigh five times
// in the averages. Units outside their side's window are left out, for example a player's unit
// with a template of the other faction.
void BalancingHelper::setUpFractionUnitLists() {
  _playerUnits.clear();
  _enemyUnits.clear();
  const int offSet = getFractionUnitListOffSet();
  for (int id = 0; id <= HEURISTIC_MAX_NUMBER_OF_UNITS; ++id) {
    engine::UnitPtr unit = units_.getUnitById(id);
    if (!unit) continue;
    const int t = unit->getTemplateId();
    if (unit->getPlayerId() == PLAYER_ID) {
      // With offset 0 the player's window is 4 to 31 and the enemy's 34 to 61, each 28 ids wide
      // like the tables. An offset of 30 would swap them exactly. These bounds also keep row()
      // inside its table, so they have to change together with the ids and the table size.
      if (t >= 4 + offSet && t < 32 + offSet) _playerUnits.push_back(t);
    } else if (t >= 34 - offSet && t < 62 - offSet) {
      // Whoever isn't PLAYER_ID ends up here, so a third party's units count as enemies if their
      // template fits. The squad list is stricter and takes AI_ID only.
      _enemyUnits.push_back(t);
    }
  }
}

void BalancingHelper::setUpEnemySquadList(int squadId) {
  _enemySquadUnits.clear();
  const int offSet = getFractionUnitListOffSet();
  for (int id = 0; id <= HEURISTIC_MAX_NUMBER_OF_UNITS; ++id) {
    engine::UnitPtr unit = units_.getUnitById(id);
    // The null test has to stand first, since the other two conditions call through the pointer.
    if (!unit || unit->getPlayerId() != AI_ID || unit->getSquadId() != squadId) continue;
    const int t = unit->getTemplateId();
    if (t >= 34 - offSet && t < 62 - offSet) _enemySquadUnits.push_back(t);
  }
}

// Builds one average per stat column, by adding that column over the listed templates and dividing
// by the number of entries. L_INFANTRY_MG and L_INFANTRY_AT cost 200 and 250, which gives 225.
// STRENGTH is averaged along with the rest, but the reports don't use that value.
BalancingHelper::Stats BalancingHelper::calcAverageStats(const std::vector<int>& templateIds,
                                                         const StatTable& table,
                                                         int tableOffSet) {
  Stats averages(NUMBER_OF_UNIT_STATS, 0);
  // An empty list has no average: its counts stay 0 instead of dividing by 0.
  if (templateIds.empty()) return averages;
  for (int column = 1; column <= NUMBER_OF_UNIT_STATS; ++column) {
    // The division cuts off the fraction, so these three columns are scaled up first to keep part
    // of it. Damages of 25, 25 and 33 add up to 83 and would average 27; with a factor of 10, say,
    // they give 830 / 3 = 276. Whoever reads these columns must reckon with the factor.
    const bool weighted = column == unitValueId::HEALTH_MAX ||
                          column == unitValueId::AVERAGE_DAMAGE ||
                          column == unitValueId::AVERAGE_DEFENSE;
    long long sum = 0;
    for (int t : templateIds) {
      // Column ids start at 1 and the cells at 0, hence the - 1 here and wherever a column is
      // looked up.
      sum += static_cast<long long>(row(table, tableOffSet, t)[column - 1]) *
             (weighted ? STAT_CALCULATION_FACTOR : 1);
    }
    averages[column - 1] = static_cast<int>(sum / static_cast<long long>(templateIds.size()));
  }
  return averages;
}

// Finds the class that more units of the list are strong against than any other. Two L_INFANTRY_MG
// and one L_INFANTRY_AT count 2 for infantry and 1 for machinery, so the answer is
// VERSUS_INFANTRY. VERSUS_NONE takes part like the others: three supply trucks outweigh two
// machine-gun squads.
int BalancingHelper::calcStrengthOfUnitComposition(const std::vector<int>& templateIds,
                                                   const StatTable& table, int tableOffSet) {
  static constexpr int classes[] = {VERSUS_INFANTRY, VERSUS_MACHINERY, VERSUS_ARTILLERY,
                                    VERSUS_PLANE,    VERSUS_BUILDING,  VERSUS_NONE};
  int counters[6] = {0, 0, 0, 0, 0, 0};
  for (int t : templateIds) {
    const int strength = row(table, tableOffSet, t)[unitValueId::STRENGTH - 1];
    int k = 5;  // any other value counts as NONE
    for (int i = 0; i < 5; ++i) {
      if (classes[i] == strength) k = i;
    }
    ++counters[k];
  }
  for (int i = 0; i < 6; ++i) {
    bool greatest = true;
    for (int j = 0; j < 6; ++j) {
      // An equal count is enough to disqualify, so a class has to lead alone.
      if (j != i && counters[j] >= counters[i]) greatest = false;
    }
    if (greatest) return classes[i];
  }
  // Reached when the top count is shared, as with one unit each against infantry and machinery,
  // and for an empty list, where all six counters are 0.
  return VERSUS_NONE;
}

// In thousandths, so that the percentages computed from it are exact: a figure
// worked out by hand from the tables is the one the report shows.
std::int64_t BalancingHelper::effectiveHealthMilli(const Stats& stats) {
  // Both inputs carry STAT_CALCULATION_FACTOR. The sum is health * (1 + defense / 1000),
  // multiplied by 1000 to stay in whole numbers: health 1000 and defense 380 give 380000 + 1000000
  // = 1380000, which the reports print as 1380. The 64-bit operands keep the product from
  // overflowing an int.
  const std::int64_t health = stat(stats, unitValueId::HEALTH_MAX);
  const std::int64_t defense = stat(stats, unitValueId::AVERAGE_DEFENSE);
  return health * defense + health * 1000;
}

const char* BalancingHelper::strengthName(int strength) {
  switch (strength) {
    case VERSUS_INFANTRY: return "INFANTRY";
    case VERSUS_MACHINERY: return "MACHINERY";
    case VERSUS_ARTILLERY: return "ARTILLERY";
    case VERSUS_PLANE: return "PLANE";
    case VERSUS_BUILDING: return "BUILDING";
    default: return "NONE";
  }
}

int BalancingHelper::stat(const Stats& stats, int column) {
  // A column outside the vector reads as 0. That is what lets the squad report use army averages
  // that haven't been filled yet.
  return column >= 1 && column <= static_cast<int>(stats.size()) ? stats[column - 1] : 0;
}

// =============================================================================================
// Aids
// =============================================================================================

const BalancingHelper::StatRow& BalancingHelper::row(const StatTable& table, int tableOffSet,
                                                     int templateId) {
  // The template one above the offset has row 0, the next one row 1. An id at or below the offset
  // gives a negative index, which the cast turns into a huge one, so at() throws for it just as
  // for an id past the end.
  return table.at(static_cast<std::size_t>(templateId - tableOffSet - 1));
}

// Counts up from the faction's first infantry template, which works only while the ids of a
// faction follow each other without gaps in the order of its table.
std::vector<int> BalancingHelper::allTemplates(bool allies) {
  std::vector<int> ids;
  const int first = allies ? Units::L_INFANTRY_MG : Units::X_INFANTRY_MG;
  for (int i = 0; i < UNITS_PER_TABLE; ++i) ids.push_back(first + i);
  return ids;
}

// A share in whole percent, rounded down; 0 of nothing is 0 %.
std::int64_t BalancingHelper::percent(std::int64_t part, std::int64_t whole) {
  // Multiplying comes first because part / whole would already be 0 for a share below one: 250 of
  // 381 is 25000 / 381 = 65. A whole of 0 is caught before the division, which covers empty
  // armies.
  return whole == 0 ? 0 : part * 100 / whole;
}

std::string BalancingHelper::num(std::int64_t value) { return std::to_string(value); }

// Joins the pieces with tabs and ends the line itself. A newline inside the last piece therefore
// adds an empty line, and the lone "\n" that closes a report logs two newlines.
void BalancingHelper::writeLine(const std::vector<std::string>& pieces) {
  std::string line;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) line += '\t';
    line += pieces[i];
  }
  line += '\n';
  // The line goes out in a single call, so its pieces can't be separated by other log entries.
  sm_.log(line);
}
