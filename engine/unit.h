// The engine's unit objects and the lookups of its `Unit` class.
//
// A unit object stays readable after the unit is destroyed (callbacks read the
// template and squad of a unit that just died); the lookups give nothing
// (a null pointer) once the unit is gone, for an empty tile, or off the map.
#pragma once

#include "engine/value.h"

namespace engine {

class Unit {
 public:
  virtual ~Unit() = default;

  // Instance id given by the engine.
  virtual int getId() const = 0;
  // Squad id; 0 or less means the unit is in no squad.
  virtual int getSquadId() const = 0;
  // Template id of the unit's current form (a value of `Units`).
  virtual int getTemplateId() const = 0;
  // Owner: 0 the human player, 1 the computer.
  virtual int getPlayerId() const = 0;
  virtual int getX() const = 0;
  virtual int getY() const = 0;
  // The tile the unit stands on (nothing once it is off the map).
  virtual TilePtr getCurrentHexTile() const = 0;

  // 0 or less after an exchange means the unit died in it.
  virtual double getHealth() const = 0;
  // Fractions are taken as they are.
  virtual void setHealth(double value) = 0;
  virtual double getFuel() const = 0;
  virtual void setFuel(double value) = 0;
  virtual void setAmmo(double value) = 0;
  virtual double getActionPoints() const = 0;
  // Points for the running turn; fractions are taken as they are.
  virtual void setActionPoints(double value) = 0;
  virtual void setAttacksPerTurn(int attacks) = 0;
  virtual bool hasAttacksLeft() const = 0;
  virtual bool getIsHidden() const = 0;
  virtual bool getIsEntrenched() const = 0;
  virtual double getSupplyLoad() const = 0;
  virtual void setSupplyLoad(double value) = 0;
  virtual void setIsAttackable(bool attackable) = 0;
  virtual void setCanBeCaptured(bool capturable) = 0;
  // false: the unit does not fire back when attacked.
  virtual void setAllowCounterAttack(bool allow) = 0;
};

// The lookups of the engine's `Unit` class.
class UnitLookup {
 public:
  virtual ~UnitLookup() = default;

  // The unit with that instance id, or nothing once it is gone.
  virtual UnitPtr getUnitById(int instanceId) = 0;
  // The unit standing on the tile (buildings too), or nothing.
  virtual UnitPtr getUnitAt(int tileX, int tileY) = 0;
  // The mine lying on the tile, or nothing.
  virtual UnitPtr getMineAt(int tileX, int tileY) = 0;
};

}  // namespace engine
