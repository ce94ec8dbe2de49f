#include "shared/match_script.h"

#include <utility>

#include "engine/value.h"
#include "shared/constants.h"
#include "shared/text.h"

MatchScript::MatchScript(std::string name, const engine::EngineInterfaces& engine)
    : MissionScript(std::move(name), engine),
      missions{
          {missionIds::destroyUnits, true, Text::T_MULTIPLAYER_GOAL_DESTROYALL, 0},
          {missionIds::destroyBuildings, true, Text::T_MULTIPLAYER_GOAL_DESTROYBASE, 0},
          {missionIds::destroyLeader, true, Text::T_MULTIPLAYER_GOAL_DESTROYLEADER, 0},
      } {
  expose("getPlayers", &MatchScript::getPlayers);
  expose("checkForEndX", &MatchScript::checkForEndX);
  expose("checkForEndL", &MatchScript::checkForEndL);
  expose("axisWin", &MatchScript::axisWin);
  expose("alliesWin", &MatchScript::alliesWin);
  exposeShowParameters();
}

// ---- Goals -----------------------------------------------------------------------------------

// Nothing changes a goal's status after this: the end checks decide the match.
void MatchScript::startGoals(int leaderInMission) {
  if (leaderInMission == -1) {
    openMission(missionIds::destroyUnits);
    openMission(missionIds::destroyBuildings);
  } else {
    openMission(missionIds::destroyLeader);
  }
}

// ---- Triggers --------------------------------------------------------------------------------

void MatchScript::addMatchTriggers() {
  // A side may be left with nothing by losing a unit, by a capture by the other
  // side or by the clearing of its bunker.
  sm.addOnUnitDestroyedTrigger(alliedPlayer, -1, -1, "checkForEndX", "checkForEndX");
  sm.addOnUnitDestroyedTrigger(axisPlayer, -1, -1, "checkForEndL", "checkForEndL");
  sm.addOnUnitCapturedTrigger(axisPlayer, -1, -1, "checkForEndX", "checkForEndX");
  sm.addOnUnitCapturedTrigger(alliedPlayer, -1, -1, "checkForEndL", "checkForEndL");
  sm.addOnBunkerClearedTrigger(alliedPlayer, -1, -1, "checkForEndX", "checkForEndX");
  sm.addOnBunkerClearedTrigger(axisPlayer, -1, -1, "checkForEndL", "checkForEndL");
  sm.addOnUnitDestroyedTrigger(alliedPlayer, Units::L_LEADER_TANK, -1, "axisWin", "axisWin");
  sm.addOnUnitDestroyedTrigger(axisPlayer, Units::X_LEADER_CAR, -1, "alliesWin", "alliesWin");
  sm.addOnTurnStartTrigger(-1, -1, -1, "getPlayers", "getPlayers");
  sm.addOnUnitSelectedTrigger(-1, -1, -1, kShowParameters, kShowParameters, false);
  // The ids are not saved: without this they would read -1 from a resume to
  // the next turn start, and a check in between would name the wrong winner.
  sm.addOnGameResumeTrigger("getPlayers", "getPlayers", false);
}

// ---- Players ---------------------------------------------------------------------------------

void MatchScript::getPlayers() {
  axisPlayer = sm.getPlayerByFactionID(FactionId::AXIS);
  alliedPlayer = sm.getPlayerByFactionID(FactionId::ALLIES);
}

// ---- End checks ------------------------------------------------------------------------------

void MatchScript::checkForEndX() { checkForEnd(alliedPlayer); }

void MatchScript::checkForEndL() { checkForEnd(axisPlayer); }

void MatchScript::checkForEnd(int playerId) {
  engine::IntList owned{playerId};
  owned.insert(owned.end(), templatesNotCounted.begin(), templatesNotCounted.end());
  if (!sm.noUnitsLeftExt(owned)) return;
  const int winner = playerId == 0 ? 1 : 0;
  sm.endMultiplayerGame(winner);
}

void MatchScript::axisWin() { sm.endMultiplayerGame(axisPlayer); }

void MatchScript::alliesWin() { sm.endMultiplayerGame(alliedPlayer); }
