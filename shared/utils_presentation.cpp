// Utils: cutscene pacing, subtitles, camera, markers, gold and unit info.
//
// Cutscenes leave a second around each step so that the player can follow;
// these operations give every map the same pace.
#include <cstdio>
#include <string>

#include "shared/utils.h"

namespace {

constexpr double kHighlightZoom = 0.8;
constexpr double kMarkerScaleSmall = 1.3875;  // marker size 1
constexpr double kMarkerScaleLarge = 1.75;    // marker size 2

// The scale of a scaled marker size, or 0 for any other size (the plain marker).
double markerScale(int markerSize) {
  if (markerSize == 1) return kMarkerScaleSmall;
  if (markerSize == 2) return kMarkerScaleLarge;
  return 0;
}

}  // namespace

void Utils::antiRush() { sm_.wait(1); }

void Utils::hideDialogue() {
  sm_.dismissSubtitle();
  antiRush();
}

void Utils::hideAllMarkers() {
  sm_.removeAllMarkers();
  sm_.hideFinger();
}

void Utils::startCutscene() {
  sm_.startCutscene();
  antiRush();
}

void Utils::endCutscene() {
  antiRush();
  sm_.stopCutscene();
}

void Utils::displaySubtitleWithDuration(std::string_view textKey, double duration) {
  sm_.displaySubtitle(textKey);
  sm_.wait(duration);
  hideDialogue();
}

void Utils::displaySubtitleWithCamMove(std::string_view textKey, int x, int y, double zoom,
                                       double duration) {
  sm_.displaySubtitle(textKey);
  sm_.moveCameraEx(x, y, zoom, duration, true);
  antiRush();
  hideDialogue();
}

void Utils::highlightGlobalAbilityButtonWithDuration(int globalAbilityId, double duration) {
  sm_.startHighlightingGlobalAbilityButton(globalAbilityId);
  sm_.wait(duration);
  sm_.stopHighlightingGlobalAbilityButton(globalAbilityId);
}

void Utils::highlightUnit(int x, int y, double cameraSeconds, bool block, int markerSize) {
  sm_.moveCameraEx(x, y, kHighlightZoom, cameraSeconds, block);
  if (const double scale = markerScale(markerSize); scale > 0) {
    sm_.showScaledMarkerAt(x, y, scale, true, true);
  } else {
    sm_.showMarkerAt(x, y);
  }
}

void Utils::markUnit(int x, int y, int revealRadius, double markSeconds, int markerSize) {
  sm_.revealFogOfWar(x, y, revealRadius, true);
  if (const double scale = markerScale(markerSize); scale > 0) {
    sm_.showScaledMarkerAt(x, y, scale, true, true);
  } else {
    sm_.showMarkerAt(x, y, true, true);
  }
  sm_.wait(markSeconds);
  sm_.hideMarkerAt(x, y);
  sm_.revealFogOfWar(x, y, revealRadius, false);
}

// The engine cannot tell this library which store platform runs, so a bonus
// named for any platform is paid wherever the game runs.
void Utils::gainGold(int amount, int x, int y, std::string_view platform, int platformBonus) {
  if (x <= 0) {
    if (engine::TilePtr centre = sm_.getCurrentCameraPosition()) {
      x = centre->getMapPositionX();
      y = centre->getMapPositionY();
    }
  }
  int total = amount;
  if (!platform.empty()) {
    sm_.log("bonus platform gold added");
    total += platformBonus;
  }
  if (total > 0) {
    sm_.showGoldAnimation(x, y, total);
    sm_.gainGold(0, total);
  }
}

void Utils::printUnitInfo(const engine::UnitPtr& unit) {
  if (!unit) return;
  char line[160];
  std::snprintf(line, sizeof line, "unitId: %i; squadID: %i; templateId: %i; hp: %i; fuel: %i;",
                unit->getId(), unit->getSquadId(), unit->getTemplateId(),
                static_cast<int>(unit->getHealth()), static_cast<int>(unit->getFuel()));
  sm_.log(line);
}
