// TutorialScript: what the three tutorial maps share.
//
// A tutorial is a chain of steps. Each step tells the player one thing to do,
// opens only the tile, unit or button that does it, and registers the one
// event that shows it was done; that event starts the next step. The
// computer does not plan: its turns are ended by script, and what the enemy
// does is played by script at the player's next turn start. There is one
// mission, no defeat, no cutscene queue and nothing in the save dictionary.
//
// This base holds what is the same in every tutorial: the single
// mission, the offer counter of the loop steps, the clean-up and controller
// callbacks, the offer of a unit to a loop step, the skipped enemy turn and
// the timed lines of the intro and the victory. The steps themselves, and
// everything that differs from one tutorial to the next, live in the maps.
//
//   class Map_Tutorial2 : public TutorialScript {
//     Map_Tutorial2(const engine::EngineInterfaces& e) : TutorialScript("Map_Tutorial2", e, 75) {
//       exposeSkipEnemyTurn();
//       expose("firstExplanations", &Map_Tutorial2::firstExplanations);
//     }
//   };
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "engine/map_script.h"
#include "shared/mission_script.h"
#include "shared/utils.h"

namespace maps {

class TutorialScript : public MissionScript {
 public:
  struct missionIds {
    static constexpr int followInstructions = 1;
  };

  // A tile of a slot table.
  struct Tile {
    int x;
    int y;
  };

  // A line of an intro or victory cutscene, shown for its seconds.
  struct TimedLine {
    std::string_view textKey;
    double seconds;
  };

  // Slots count from 1, as the tutorials name them; the tables hold them in slot order.
  template <class T, std::size_t N>
  static const T& bySlot(const std::array<T, N>& table, int slot) {
    return table.at(static_cast<std::size_t>(slot - 1));
  }

  // Units offered in the latest pass of a loop step.
  int counter = 0;

 protected:
  // The mission's experience reward differs from tutorial to tutorial.
  TutorialScript(std::string name, const engine::EngineInterfaces& engine, int experience);

  const MissionTable missions;

  // ---- Initialisation ----

  // The opening of every start sequence: the mission, the starting gold, and the
  // computer's planning, the end-turn button, every interaction button and the
  // ability menu switched off.
  void beginStartSequence();
  void disableSkipButtons();

  // ---- Intro cutscene ----

  // The intro's lines in cutscene mode, then no tile open and the mission started.
  void playIntro(std::span<const TimedLine> lines);
  // followInstructions in progress; after 3 s the first step.
  virtual void startTheMission();
  virtual void firstExplanations() = 0;

  // ---- Loop steps ----

  // Offers a unit on its tile beside those already open, for the loop's selection
  // callback (unit-selected under the callback's name); counter + 1.
  void enableSelection(int unitId, int tileX, int tileY, std::string_view callbackName);
  // Offers the unit unless it already stands on its target tile.
  void enableSelectionForMoving(int unitId, int targetX, int targetY,
                                std::string_view callbackName);

  // ---- Clean-up and controller callbacks ----

  // Every clean-up registration of the step and every marker go.
  void removeMarker();
  // The game-pad cursor reached an offered unit: one press, then the cursor on again.
  void cursorOverUnitSinglePressEnable(int tileX, int tileY);

  // ---- End of a player turn ----

  // The turn's work is done: the turn-end text, the highlighted end-turn button (with
  // a game pad the face button to press at (5, 6)), and the enemy's turn skipped.
  void offerEndOfTurn(std::string_view textKey);
  // The enemy's turn ended as it begins; the next player turn is scheduled by round.
  void exposeSkipEnemyTurn();
  void skipEnemyTurn();

  // ---- Victory ----

  // Mission accomplished, the victory lines in cutscene mode, input blocked, game over.
  void playVictory(std::span<const TimedLine> lines);

  // ---- Registration shorthands of the step tables ----

  // "→ f": a registration whose callback and trigger id are both f.
  // "clean-up on ...": callback removeMarker under "removeMarker".
  static constexpr std::string_view kRemoveMarker = "removeMarker";
  static constexpr std::string_view kCursorOverUnit = "cursorOverUnit";
  static constexpr std::string_view kSinglePressEnable = "cursorOverUnitSinglePressEnable";
  static constexpr std::string_view kSinglePressDisable = "cursorOverUnitSinglePressDisable";

  // "camera to (x, y)": a glide over 1 s at zoom 0.7, waited for.
  void cameraTo(int x, int y, double zoom = 0.7, double seconds = 1, bool block = true);
};

}  // namespace maps
