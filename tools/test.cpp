#include "tools/test.h"

#include "shared/constants.h"
#include "shared/units.h"

namespace maps {

// =============================================================================================
// Initialisation
// =============================================================================================

test::test(const engine::EngineInterfaces& engine)
    : MissionScript("test", engine),
      // Plain titles, not text keys.
      missions{
          {missionIds::testP, true, "tmp: p", 100},
          {missionIds::testS, false, "tmp: s", 50},
      } {
  expose("onGameStart", &test::onGameStart);
  expose("loadValues", &test::loadValues);
  expose("startIntroCutscene", &test::startIntroCutscene);
  expose("increase", &test::increase);
  expose("enemyTurn", &test::enemyTurn);
  expose("queue", &test::queue);
  expose("cutscene1", &test::cutscene1);
  expose("cutscene2", &test::cutscene2);
  expose("tankMissionDone", &test::tankMissionDone);
  expose("startVictoryCutscene", &test::startVictoryCutscene);
  exposeStandardEndings();
  // Attacks warned of without a key template.
  exposeAttackedWarning("showAttackedWarning", -1);
  exposeStopAttackingHint("stopAttackingHint", -1);
  exposeShowParameters();
  expose("testing", &test::testing);
  expose("removeSquads", &test::removeSquads);
  expose("showProgress", &test::showProgress);
  addQueueableCutscenes({Cutscene::of("tankMissionDone", this, &test::tankMissionDone),
                         Cutscene::of("cutscene1", this, &test::cutscene1),
                         Cutscene::of("cutscene2", this, &test::cutscene2)});
}

void test::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  addAiOrders();
  for (int id : weakenedUnitIds) {
    // A map without one of them simply has one unit fewer to weaken.
    if (engine::UnitPtr unit = units.getUnitById(id)) unit->setHealth(1);
  }
  sm.gainGold(0, 1500);
  sm.sleep(0, "startIntroCutscene");
}

void test::setTriggers() {
  addLoadValuesTrigger();
  sm.addOnUnitDestroyedTrigger(1, -1, -1, "increase", "increase");
  sm.addOnTurnStartTrigger(1, -1, -1, "enemyTurn", "enemyTurn");
  sm.addOnTurnStartTrigger(0, -1, 1, "queue", "cutscenes");
}

void test::storeValues() {}

void test::loadValues() {}

void test::addAiOrders() {
  sm.addOrder(enemySquadIds::mortar, 5, 11, -1, 2, AiOrder::ATTACK);
}

// =============================================================================================
// Intro cutscene
// =============================================================================================

void test::startIntroCutscene() { startTheMission(); }

// Both missions stay unstarted.
void test::startTheMission() {}

// =============================================================================================
// Counting and the queue
// =============================================================================================

void test::increase(const engine::UnitPtr& /*unit*/) {
  ++counter;
  // The check reads the count and its end from the mission, so both go there
  // first; with nothing set, 0 of 0 would end the mission at the first kill.
  utils.setMissionProgress(missionIds::testP, counter, counterTarget);
  utils.missionProgressFunction(missionIds::testP,
                                Cutscene::of("tankMissionDone", this, &test::tankMissionDone));
}

void test::tankMissionDone() {
  utils.setMissionStatus(missionIds::testP, MissionStatus::ACCOMPLISHED);
  utils.startCutscene();
  utils.endCutscene();
}

// Adds without playing: testP's popup is dropped again by its cutscene, and
// the repeated testS popup and cutscene2 are already queued.
void test::enemyTurn() {
  const Cutscene first = Cutscene::of("cutscene1", this, &test::cutscene1);
  const Cutscene second = Cutscene::of("cutscene2", this, &test::cutscene2);
  utils.addToQueue(false, missionIds::testP);
  utils.addToQueue(true, missionIds::testP, first);
  utils.addToQueue(false, missionIds::testS);
  utils.addToQueue(true, otherMissionId, second);
  utils.addToQueue(false, missionIds::testS);
  utils.addToQueue(true, otherMissionId, second);
}

void test::queue() { utils.cutsceneQueue(); }

// =============================================================================================
// Cutscenes
// =============================================================================================

void test::cutscene1() {
  sm.log("cutscene1");
  utils.startCutscene();
  utils.displaySubtitleWithDuration("cutscene1", 2);
  utils.endCutscene();
}

void test::cutscene2() {
  sm.log("cutscene2");
  utils.startCutscene();
  utils.displaySubtitleWithDuration("cutscene2", 2);
  utils.endCutscene();
}

// =============================================================================================
// Victory (nothing reaches it)
// =============================================================================================

void test::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;
  utils.startCutscene();
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// =============================================================================================
// Defeat (nothing reaches it)
// =============================================================================================

// No queue trigger to remove here: the defeat only waits for player 0's turn.
void test::transitionToFailSteps() { sm.runForPlayer(0, kMissionFailed); }

// =============================================================================================
// Developer hooks (nothing calls them)
// =============================================================================================

void test::testing() {
  sm.spawnUnit(0, Units::GOD_ALMIGHTY, 1, 1, 42);
  sm.spawnUnit(0, Units::GOD_NOTSOMIGHTY_POKEY, 2, 1, 42);
}

void test::removeSquads() {}

// The count as testP's progress, shown in its popup: the library has no
// counter display of its own.
void test::showProgress() {
  utils.setMissionProgress(missionIds::testP, counter, counterTarget);
  sm.showMissionStatus(missionIds::testP);
}

void registerTest(engine::MapRegistry& registry) { registry.add<test>("test"); }

}  // namespace maps
