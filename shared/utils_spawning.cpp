// Utils: spawning from tables, free neighbouring tiles and unit aids.
#include <array>
#include <utility>

#include "shared/utils.h"

namespace {

// Units spawned in the fog are given to this player, and the same player's units are the ones that
// block a capture.
constexpr int kAiPlayer = 1;
// getNearestFogArea gives at most this many tiles.
constexpr int kMaxFogTiles = 7;

// The six neighbours in scan order: row above, own row, row below, each from
// the lower x. Odd rows sit half a tile to the right.
std::array<std::pair<int, int>, 6> neighbours(int x, int y) {
  // The row's parity decides which columns touch in the rows above and below. For (4, 3) the upper
  // neighbours are (4, 2) and (5, 2); for (4, 2) they are (3, 1) and (4, 1). Testing against 0
  // rather than 1 also sorts negative odd rows correctly, since -1 % 2 is -1.
  if (y % 2 != 0) {
    return {{{x, y - 1}, {x + 1, y - 1}, {x - 1, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}}};
  }
  return {{{x - 1, y - 1}, {x, y - 1}, {x - 1, y}, {x + 1, y}, {x - 1, y + 1}, {x, y + 1}}};
}

// Turns a failed spawn into -1, so table callers get an id without handling a null unit.
int idOf(const engine::UnitPtr& unit) { return unit ? unit->getId() : -1; }

}  // namespace

int Utils::spawnUnitFromTable(const SpawnRow& row) {
  return idOf(sm_.spawnUnit(row.playerId, row.templateId, row.tileX, row.tileY, row.squadId));
}

int Utils::spawnUnitFromShortTable(int playerId, int squadId, const ShortSpawnRow& row) {
  return idOf(sm_.spawnUnit(playerId, row.templateId, row.tileX, row.tileY, squadId));
}

// Gives the first neighbour in scan order that exists and holds no unit. The tile (x, y) itself is
// never offered, and null means either that it is off the map or that its neighbours are taken.
engine::TilePtr Utils::getNextFreeNeighbouringHexTile(int x, int y) {
  if (!tiles_.getTileAt(x, y)) return nullptr;
  for (auto [nx, ny] : neighbours(x, y)) {
    engine::TilePtr tile = tiles_.getTileAt(nx, ny);
    if (tile && !units_.getUnitAt(nx, ny)) return tile;
  }
  return nullptr;
}

// No fog area gives nullopt, while an area where nothing could be placed gives an empty vector.
// Failed spawns are left out, so position i in the result need not belong to templateIds[i].
std::optional<std::vector<int>> Utils::spawnUnitsInFow(int x, int y, int radius,
                                                       bool blackFogOnly, int squadId,
                                                       const std::vector<int>& templateIds) {
  engine::ObjectListPtr area = sm_.getNearestFogArea(x, y, radius, blackFogOnly);
  if (!area) {
    sm_.log("error: no aoe fow found in this radius");
    return std::nullopt;
  }
  std::vector<int> spawned;
  int index = 0;
  for (int templateId : templateIds) {
    // Counts tiles used, not units placed: with nine templates the eighth finds index at 7 and
    // ends the loop.
    if (index == kMaxFogTiles) {
      sm_.log("to many units. only seven fow tiles available. rest of the table will not be spawned");
      break;
    }
    // A smaller area than the table leaves the rest unspawned.
    engine::TilePtr tile = engine::castListElement<engine::HexTile>(area->getElement(index));
    if (!tile) break;
    // Advanced before the spawn, so a template that fails still uses up its tile and the next one
    // tries another.
    ++index;
    engine::UnitPtr unit = sm_.spawnUnit(kAiPlayer, templateId, tile->getMapPositionX(),
                                         tile->getMapPositionY(), squadId);
    if (unit) spawned.push_back(unit->getId());
  }
  return spawned;
}

// Returns the transporter's id, or -1. The passenger's id goes out through the dictionary, under
// one fixed key for whichever transporter came last.
int Utils::spawnUnitInTransporter(const SpawnRow& row, int transporterTemplateId) {
  engine::UnitPtr transporter = sm_.spawnUnitWithTransporter(
      row.playerId, transporterTemplateId, row.templateId, row.tileX, row.tileY, row.squadId);
  if (!transporter) return -1;
  const int transporterId = transporter->getId();
  sm_.storeToDict("transportedUnit", sm_.getUnitIdFromTransporterByIndex(transporterId, 0));
  return transporterId;
}

void Utils::moveTransporterAndUnloadIt(int transporterId, int carriedUnitId, int moveX,
                                       int moveY, int unloadX, int unloadY) {
  sm_.moveUnitEx(transporterId, moveX, moveY, true);
  sm_.unloadUnitFromTransporterEx(transporterId, carriedUnitId, unloadX, unloadY, true);
}

void Utils::removeSquad(const std::vector<int>& unitIds) {
  for (int id : unitIds) sm_.removeUnitEx(id, false);
}

// Health is cut to 1 first so that the attack finishes the victim, which then falls to attackerId
// instead of just being removed. A victim that is gone is skipped.
void Utils::killUnit(int attackerId, int victimId) {
  engine::UnitPtr victim = units_.getUnitById(victimId);
  if (!victim) return;
  victim->setHealth(1);
  sm_.attackUnitEx(attackerId, victimId, true);
}

void Utils::camouflageSquad(const std::vector<int>& unitIds) {
  for (int id : unitIds) sm_.camouflageUnit(id);
}

void Utils::setIsAttackable(int unitId, bool attackable) {
  if (engine::UnitPtr unit = units_.getUnitById(unitId)) unit->setIsAttackable(attackable);
}

void Utils::setCanBeCaptured(int unitId, bool capturable) {
  if (engine::UnitPtr unit = units_.getUnitById(unitId)) unit->setCanBeCaptured(capturable);
}

// Every unit of player 1 beside the building blocks, planes included.
bool Utils::checkIfBuildingIsCapturable(int unitId) {
  engine::UnitPtr building = units_.getUnitById(unitId);
  if (!building) {
    sm_.log("error: unit is nil");
    return false;
  }
  // Each neighbour adds 0 or 1, so a single blocker is enough to refuse the capture. A missing
  // building also answers false, after the log line.
  int blockers = 0;
  for (auto [nx, ny] : neighbours(building->getX(), building->getY())) {
    blockers += checkTileForCaptureBlockingUnits(nx, ny);
  }
  return blockers == 0;
}

// An int rather than a bool so that the caller can sum it over the neighbours. An empty tile or
// another player's unit counts 0.
int Utils::checkTileForCaptureBlockingUnits(int x, int y) {
  engine::UnitPtr unit = units_.getUnitAt(x, y);
  return unit && unit->getPlayerId() == kAiPlayer ? 1 : 0;
}
