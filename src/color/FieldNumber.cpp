#include "color/FieldNumber.h"

#include <locale.h>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool isBlank(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

double finite(double value) {
  constexpr double kMax = std::numeric_limits<double>::max();
  if (std::isnan(value)) return 0;
  return std::clamp(value, -kMax, kMax);
}

// A whole number in base 8 or 16; stops at the first character that is no digit of the base.
double radixNumber(const std::string& digits, int base) {
  double value = 0;
  for (char c : digits) {
    int digit = -1;
    if (isDigit(c))
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    if (digit < 0 || digit >= base) break;
    value = value * base + digit;
  }
  return finite(value);
}

// strtod in the C locale, so that the decimal point is a full stop whatever the user's locale.
double parseDecimal(const std::string& number) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return finite(strtod_l(number.c_str(), nullptr, cLocale));
}

}  // namespace

double leadingNumber(QStringView text) {
  // Blanks count nowhere, so drop them first; any character outside ASCII ends the number.
  std::string s;
  for (QChar c : text) {
    if (isBlank(c)) continue;
    if (c.unicode() > 0x7F) break;
    s += static_cast<char>(c.unicode());
  }

  if (s.size() >= 2 && s[0] == '&') {
    if (s[1] == 'h' || s[1] == 'H') return radixNumber(s.substr(2), 16);
    if (s[1] == 'o' || s[1] == 'O') return radixNumber(s.substr(2), 8);
    return 0;
  }

  // The longest prefix of the form [sign] digits [. digits] [(E|D) [sign] digits].
  std::string number;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
  bool anyDigit = false;
  while (i < s.size() && isDigit(s[i])) number += s[i++], anyDigit = true;
  if (i < s.size() && s[i] == '.') {
    number += s[i++];
    while (i < s.size() && isDigit(s[i])) number += s[i++], anyDigit = true;
  }
  if (!anyDigit) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
    const std::size_t firstDigit = j;
    while (j < s.size() && isDigit(s[j])) exponent += s[j++];
    if (j > firstDigit) number += exponent;
  }
  return parseDecimal(number);
}
