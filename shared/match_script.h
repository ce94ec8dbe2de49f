// MatchScript: the base of a map played between two people, one commanding the
// Allies and one the Axis.
//
// It holds what such a match needs besides its own map: the three goals (all
// primary, no experience), the two player ids found by faction, and the end
// checks, which end the match with a winner when a side has nothing left that
// counts (mines, barriers and supply crates do not) or loses its leader. The
// goals only describe the match; the checks alone decide it, both armed in
// every match whatever goal it is played for.
//
//   class PvP_1vs1 : public MatchScript {
//    public:
//     explicit PvP_1vs1(const engine::EngineInterfaces& e) : MatchScript("PvP_1vs1", e) {
//       expose("onGameStart", &PvP_1vs1::onGameStart);
//     }
//     void onGameStart(int leaderInMission) {
//       utils.createMissions(missions);
//       getPlayers();
//       startGoals(leaderInMission);
//       addMatchTriggers();
//     }
//   };
//
// The player ids live in memory only; the engine keeps the triggers, whose
// player filters were fixed at registration. So that a match decided right
// after a resume names the right winner, addMatchTriggers also looks the
// players up again when a saved match is resumed, not only at each turn start.
#pragma once

#include <array>
#include <string>

#include "engine/map_script.h"
#include "shared/mission_script.h"
#include "shared/units.h"
#include "shared/utils.h"

class MatchScript : public MissionScript {
 public:
  // ---- Goals --------------------------------------------------------------------------------

  struct missionIds {
    static constexpr int destroyUnits = 1;
    static constexpr int destroyBuildings = 2;
    static constexpr int destroyLeader = 3;
  };
  const MissionTable missions;

  // What a side may still own and have lost all the same.
  static constexpr std::array<int, 4> templatesNotCounted{
      Units::N_MINE_LAND, Units::N_BARRIER_METAL, Units::N_BARRIER_WIRE,
      Units::N_BUILDING_CRATES};

  // ---- Players ------------------------------------------------------------------------------

  int alliedPlayer = UNSET;
  int axisPlayer = UNSET;

  // Who plays which faction (at the start, at each turn start and on resume).
  void getPlayers();

  // ---- End checks ---------------------------------------------------------------------------

  // The Allied side may have nothing left that counts.
  void checkForEndX();
  // The Axis side may have nothing left that counts.
  void checkForEndL();
  // The Allied leader tank is destroyed.
  void axisWin();
  // The Axis leader car is destroyed.
  void alliesWin();

 protected:
  // Exposes the callbacks above and showParameters under their own names.
  MatchScript(std::string name, const engine::EngineInterfaces& engine);

  // -1: the two destroy goals; any other value: the leader goal.
  void startGoals(int leaderInMission);
  // The end checks, the leader triggers, the player lookup at every turn start and on
  // resume, and the developer aid on every selection, in that order.
  void addMatchTriggers();
  // The other player wins when playerId owns nothing that counts.
  void checkForEnd(int playerId);
};
