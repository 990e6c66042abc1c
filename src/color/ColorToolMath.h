#pragma once
// The arithmetic behind the main window's colour tools: the web-safe list, the inverted colour
// and its grey value, and the random components.

#include <QString>
#include <QStringList>
#include <cstdint>

// The 216 web-safe colours as "RRR, GGG, BBB" (three-digit components), blue varying fastest:
// "000, 000, 000", "000, 000, 051", ..., "255, 255, 255".
QStringList webSafeColorTexts();

// 255 minus a component's number, rounded halves to even into the 16-bit range (clamped at its
// ends, so any text can be inverted).
std::int16_t invertedComponent(double component);

// The grey value 0.29 R + 0.6 G + 0.11 B as text: at most 15 significant digits, no trailing
// zeros, a full stop and never an exponent (181.05, 73.95, 0).
QString greyText(double grey);

// A pseudo-random generator whose clock seeding mixes the time into its running state instead of
// restarting it, so that seedings within one clock tick still give different numbers.
class Randomizer {
 public:
  explicit Randomizer(std::uint64_t state = 0x853C49E6748FEA9BULL) : m_state(state) {}

  void randomize(std::uint64_t clock);
  // Uniform in [0, 1), in single precision.
  float nextFloat();

 private:
  std::uint64_t next();
  std::uint64_t m_state;
};
