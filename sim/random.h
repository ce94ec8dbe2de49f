// The engine's random source: a Mersenne Twister that remembers its seed and
// how many numbers it has given since, so that a save holds two numbers and
// not the generator's 624 words. A source restored from those words (saves
// of older builds) has no seed to tell, and is saved as its words again.
#pragma once

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

namespace sim {

class RandomSource {
 public:
  using result_type = std::mt19937::result_type;
  // Beyond this many draws a save holds the words: replaying more on resume
  // would cost more than reading them.
  static constexpr std::uint64_t kMostDrawsReplayed = std::uint64_t{1} << 20;

  explicit RandomSource(result_type seed = 0) { this->seed(seed); }

  static constexpr result_type min() { return std::mt19937::min(); }
  static constexpr result_type max() { return std::mt19937::max(); }
  result_type operator()() {
    ++draws_;
    return generator_();
  }

  void seed(result_type seed) {
    generator_.seed(seed);
    seed_ = seed;
    draws_ = 0;
    seeded_ = true;
  }
  // The source `seed` gives after `draws` numbers.
  void replay(result_type seed, std::uint64_t draws) {
    this->seed(seed);
    generator_.discard(draws);
    draws_ = draws;
  }

  // Whether the seed and the count tell the state (see the header).
  bool compact() const { return seeded_ && draws_ <= kMostDrawsReplayed; }
  result_type seedValue() const { return seed_; }
  std::uint64_t draws() const { return draws_; }

  // The generator's words as text, and back; false leaves the source as it was.
  std::string words() const {
    std::ostringstream out;
    out << generator_;
    return out.str();
  }
  bool restoreWords(const std::string& text) {
    std::istringstream in(text);
    std::mt19937 g;
    in >> g;
    if (!in) return false;
    generator_ = g;
    seeded_ = false;
    draws_ = 0;
    return true;
  }

 private:
  std::mt19937 generator_;
  result_type seed_ = 0;
  std::uint64_t draws_ = 0;
  bool seeded_ = true;
};

}  // namespace sim
