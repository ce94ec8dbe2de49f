/*
 * Carries a game to its end, gives computer squads their orders, opens missions and registers the
 * callbacks a map asks for. An ending passes two gates: beginEnding records in the save which one
 * started, and beginEndingScreen lets its closing screen through once; the steps functions are
 * called behind these gates. A defeat goes from transitionToFail through runForPlayer to
 * missionFailed, while a victory step such as the template's calls beginEnding and then
 * victoryEndGame. Triggers name their callbacks, so one added here needs a callback exposed under
 * the same name.
 */
#include "shared/mission_script.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "shared/text.h"

// The saved range covers no ending (0), Victory (1) and Defeat (2); a further Ending value needs a
// wider range.
MissionScript::MissionScript(std::string name, const engine::EngineInterfaces& engine)
    : engine::MapScript(std::move(name), engine),
      utils(sm, units, tiles),
      endingStarted_(sm, std::string(kEndingStartedKey), 0, SavedRange{0, 2}) {
  utils.registerCallbacks(callbackTable());
  // Both defeat entries become queueable for every map, even one that exposes neither by name.
  utils.addQueueableCutscenes({transitionToFailCutscene(), missionFailedCutscene()});
}

// ---- Standard entry points -------------------------------------------------------------------

void MissionScript::showCutscenes() { utils.cutsceneQueue(); }

void MissionScript::victoryEndGame() {
  if (beginEndingScreen(Ending::Victory)) victoryEndGameSteps();
}

void MissionScript::transitionToFail() {
  if (beginEnding(Ending::Defeat)) transitionToFailSteps();
}

void MissionScript::missionFailed() {
  if (beginEndingScreen(Ending::Defeat)) missionFailedSteps();
}

// Input is not blocked here, unlike in missionFailedSteps, so a victory step does that before it
// calls victoryEndGame.
void MissionScript::victoryEndGameSteps() {
  utils.hideDialogue();
  showEndingText(Text::T_MISSION_VICTORY);
}

void MissionScript::transitionToFailSteps() {
  // Whatever is still queued must not play over the defeat.
  sm.removeTrigger(kShowCutscenes);
  // By now transitionToFail has stored Defeat, so the gate in missionFailed finds its own ending
  // started and lets the screen through.
  sm.runForPlayer(0, kMissionFailed);
}

void MissionScript::missionFailedSteps() {
  utils.disablePlayerInteraction();
  utils.hideDialogue();
  showEndingText(Text::T_MISSION_FAILED);
}

// The entry plays the gated transitionToFail, not its steps, so a defeat queued behind a victory
// is still refused.
Cutscene MissionScript::transitionToFailCutscene() {
  return Cutscene::of<MissionScript>(std::string(kTransitionToFail), this,
                                     &MissionScript::transitionToFail);
}

// Works without transitionToFail too: with no ending started, beginEndingScreen records the defeat
// itself.
Cutscene MissionScript::missionFailedCutscene() {
  return Cutscene::of<MissionScript>(std::string(kMissionFailed), this,
                                     &MissionScript::missionFailed);
}

std::string_view MissionScript::endingName(int ending) {
  // Every value but 1 reads as "defeat", 0 included, so callers pass a started ending only.
  return ending == static_cast<int>(Ending::Victory) ? "victory" : "defeat";
}

// The first caller wins, and a repeat of the same ending is refused as well. With 2 stored,
// beginEnding(Ending::Victory) logs "victory ignored: the defeat has started" and returns false.
bool MissionScript::beginEnding(Ending ending) {
  const int started = endingStarted_.get();
  if (started != 0) {
    sm.log(std::string(endingName(static_cast<int>(ending))) + " ignored: the " +
           std::string(endingName(started)) + " has started");
    return false;
  }
  endingStarted_.set(static_cast<int>(ending));
  return true;
}

bool MissionScript::beginEndingScreen(Ending ending) {
  const int started = endingStarted_.get();
  if (started == 0) {
    if (!beginEnding(ending)) return false;
    endingScreenShown_ = true;
    return true;
  }
  // Refuses the other ending's screen and a second showing of this one. The flag is a plain member
  // that starts false in a new script object, so an ending saved before its screen can still show
  // it.
  if (started != static_cast<int>(ending) || endingScreenShown_) {
    sm.log(std::string(endingName(static_cast<int>(ending))) + " ignored: the " +
           std::string(endingName(started)) + " has started");
    return false;
  }
  endingScreenShown_ = true;
  return true;
}

void MissionScript::showParameters(const engine::UnitPtr& unit) { utils.printUnitInfo(unit); }

// ---- Registration ----------------------------------------------------------------------------

void MissionScript::exposeShowCutscenes() {
  // A pointer to a virtual member calls the override, so a map that overrides showCutscenes is
  // reached under this name without exposing it again.
  expose(std::string(kShowCutscenes), &MissionScript::showCutscenes);
}

void MissionScript::exposeStandardEndings() {
  exposeVictoryEndGame();
  exposeTransitionToFail();
  exposeMissionFailed();
}

void MissionScript::exposeVictoryEndGame() {
  expose(std::string(kVictoryEndGame), &MissionScript::victoryEndGame);
}

void MissionScript::exposeTransitionToFail() {
  expose(std::string(kTransitionToFail), &MissionScript::transitionToFail);
}

void MissionScript::exposeMissionFailed() {
  expose(std::string(kMissionFailed), &MissionScript::missionFailed);
}

void MissionScript::exposeShowParameters() {
  expose(std::string(kShowParameters), &MissionScript::showParameters);
}

void MissionScript::exposeAttackedWarning(std::string name, int keyTemplate) {
  exposeHasAttacked(std::move(name), keyTemplate, &Utils::protectBuildingOrUnit);
}

void MissionScript::exposeStopAttackingHint(std::string name, int buildingTemplate) {
  exposeHasAttacked(std::move(name), buildingTemplate, &Utils::stopAttackingBuilding);
}

void MissionScript::exposeHasAttacked(std::string name, int templateId,
                                      Utils::UtilsWarning warning) {
  // The template and the warning are captured by value, so one map can expose several of these
  // callbacks side by side. Capturing this ties the callback to the script's lifetime.
  exposeFunction(std::move(name),
                 [this, templateId, warning](engine::UnitPtr attacker, int isAoe,
                                             engine::UnitPtr defender,
                                             engine::ObjectListPtr allUnitsHit,
                                             int unitsHitCount) {
                   utils.attackedWarning(attacker, isAoe, defender, allUnitsHit, unitsHitCount,
                                         warning, templateId);
                 });
}

// ---- Standard triggers -----------------------------------------------------------------------

void MissionScript::addLoadValuesTrigger() {
  // There is no expose helper for "loadValues" or "addAiOrders": the map exposes its own method
  // under that name.
  sm.addOnGameResumeTrigger(kLoadValues, kLoadValues, false);
}

void MissionScript::addShowCutscenesTrigger() {
  // The trigger's id must stay kShowCutscenes, because transitionToFailSteps removes the trigger
  // by it.
  sm.addOnTurnStartTrigger(0, -1, -1, kShowCutscenes, kShowCutscenes);
}

void MissionScript::addAiOrdersTrigger() {
  sm.addOnAiCalculationTrigger(true, kAddAiOrders, kAddAiOrders);
}

// ---- Attack warnings -------------------------------------------------------------------------

void MissionScript::showAttackedWarningFor(int keyTemplate, const engine::UnitPtr& attacker,
                                           int isAoe, const engine::UnitPtr& defender,
                                           const engine::ObjectListPtr& allUnitsHit,
                                           int unitsHitCount) {
  utils.attackedWarning(attacker, isAoe, defender, allUnitsHit, unitsHitCount,
                        &Utils::protectBuildingOrUnit, keyTemplate);
}

// ---- Endings and AI orders -------------------------------------------------------------------

void MissionScript::showEndingText(std::string_view textKey) {
  sm.displaySubtitle(textKey);
  // The wait stands between showing and hiding; without it the text would be hidden as soon as it
  // was set.
  sm.wait(4);
  utils.hideDialogue();
  utils.endGame();
}

bool MissionScript::needsNewOrders(int squadId, const engine::ObjectListPtr& orders) {
  // A missing list is taken as an empty one: the squad has nothing to do.
  if (orders && orders->getElementCount() > 0) return false;
  sm.log("squad #" + std::to_string(squadId) + " needs new orders");
  return true;
}

bool MissionScript::giveStandingOrder(int squadId, std::span<const StandingOrder> table) {
  // Looks for a row first so that "received" is logged ahead of the orders themselves.
  const bool received = std::any_of(table.begin(), table.end(), [squadId](const StandingOrder& o) {
    return o.squadId == squadId;
  });
  if (received) sm.log("received");
  addStandingOrders(squadId, table);
  return received;
}

bool MissionScript::addStandingOrders(int squadId, std::span<const StandingOrder> table) {
  bool given = false;
  for (const StandingOrder& o : table) {
    if (o.squadId != squadId) continue;
    given = true;
    // For the template's squad 1 this is addOrder(1, 10, 6, -1, 2, DEFEND); squad 3 passes tile
    // -1, -1 and target unit 1 instead. The returned id ties the flags and the capture count below
    // to this row's order.
    const int orderId = sm.addOrder(squadId, o.x, o.y, o.targetUnit, o.radius, o.kind);
    // Tests each bit of the 32-bit set: flags of 5 (binary 101) enable flags 0 and 2. The bound
    // must not exceed 32, since a wider shift is undefined.
    for (int flag = 0; flag < 32; ++flag) {
      if (o.flags & flagBit(flag)) sm.enableOrderFlag(orderId, flag);
    }
    if (o.preventCaptureUnitCount > 0) {
      sm.setPreventCaptureUnitCount(orderId, o.preventCaptureUnitCount);
    }
  }
  return given;
}

// ---- Missions --------------------------------------------------------------------------------

bool MissionScript::openMission(int missionId) {
  if (sm.getMissionStatus(missionId) != MissionStatus::NOT_STARTED) return false;
  utils.setMissionStatus(missionId, MissionStatus::IN_PROGRESS);
  return true;
}

bool MissionScript::openMission(int missionId, const Cutscene& ending) {
  if (!openMission(missionId)) return false;
  const int maximum = sm.getMaxMissionProgress(missionId);
  // With a maximum of 2 and both squads destroyed during the intro, progress is 2 and the ending
  // is handed on now, as no later count would do it. A maximum of 0 never counts as met.
  if (maximum > 0 && sm.getMissionProgress(missionId) >= maximum) {
    utils.missionProgressFunction(missionId, ending);
  }
  return true;
}

bool MissionScript::openMission(int missionId, int maximum, const Cutscene& ending) {
  // Tested before the maximum is written, so a second call cannot change the maximum of a mission
  // already open or ended. The maximum must be set before the next overload, which compares the
  // progress with it.
  if (sm.getMissionStatus(missionId) != MissionStatus::NOT_STARTED) return false;
  sm.setMaxMissionProgress(missionId, maximum);
  return openMission(missionId, ending);
}

// ---- Save dictionary -------------------------------------------------------------------------

void MissionScript::storeIntList(engine::ScriptManager::Name key, const engine::IntList& values) {
  // The length comes from the list itself, so the two cannot disagree.
  sm.storeIntArray(key, static_cast<int>(values.size()), values);
}

engine::IntList MissionScript::readIntList(engine::ScriptManager::Name key) {
  return sm.readIntArray(key);
}
