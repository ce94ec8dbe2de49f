// WaveSource: a source of enemy waves (an airfield's planes, a base's
// reinforcements) that sends a new wave an interval of rounds after the last
// one ended.
//
// Three values, each under the key the map names: whether the source is
// active, whether its wave is out (alive), and the round the interval counts
// from. A wave that placed no unit (every tile taken) is not out: the source
// counts the interval again from this round and tries then.
//
//   WaveSource western{sm, "westernAirfieldPlaneWaveSpawnIsActive",
//                      "westernAirfieldPlaneWaveIsAlive",
//                      "westernAirfieldRoundOfPlaneWaveInitiation"};
//   western.start(sm.getCurrentRound());                         // the airfield's briefing
//   western.trySpawn(sm.getCurrentRound(), 3, [&] { return spawnWave(); });  // each round
//   western.waveEnded(sm.getCurrentRound());                     // its squad destroyed
//   western.stop();                                              // the airfield taken
#pragma once

#include <functional>
#include <string>

#include "engine/script_manager.h"
#include "shared/saved_value.h"

class WaveSource {
 public:
  WaveSource(engine::ScriptManager& sm, std::string activeKey, std::string aliveKey,
             std::string roundKey)
      : active_(sm, std::move(activeKey), false),
        alive_(sm, std::move(aliveKey), false),
        round_(sm, std::move(roundKey), 0) {}

  // Writes the starting values (a new game's storeValues).
  void store() {
    active_.store();
    alive_.store();
    round_.store();
  }
  // Reads them now (a map's loadValues; otherwise read at first use).
  void load() {
    active_.load();
    alive_.load();
    round_.load();
  }

  // The source sends waves from now on, counting the interval from this round.
  void start(int round) {
    active_.set(true);
    round_.set(round);
  }
  // No more waves; a wave that is out stays out.
  void stop() { active_.set(false); }

  bool active() { return active_.get(); }
  bool alive() { return alive_.get(); }
  int roundOfLastWave() { return round_.get(); }

  // Active, no wave out, and the interval passed since the last wave.
  bool due(int round, int interval) {
    return active_.get() && !alive_.get() && round >= round_.get() + interval;
  }
  // After a wave was sent: out only when it placed a unit; the interval counts from now.
  void waveSent(int placed, int round) {
    if (placed > 0) alive_.set(true);
    round_.set(round);
  }
  // When due, sends the wave (spawn gives the number of units placed) and keeps
  // what came of it; the number placed, or 0 when nothing was due.
  int trySpawn(int round, int interval, const std::function<int()>& spawn) {
    if (!due(round, interval)) return 0;
    const int placed = spawn();
    waveSent(placed, round);
    return placed;
  }
  // The wave is gone: the next one is due an interval from this round.
  void waveEnded(int round) {
    alive_.set(false);
    round_.set(round);
  }

 private:
  Saved<bool> active_;
  Saved<bool> alive_;
  Saved<int> round_;
};
