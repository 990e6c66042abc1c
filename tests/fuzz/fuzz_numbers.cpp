// Fuzzes the reading of numbers out of field texts and the text forms of any number:
// leadingNumber, the hexadecimal conversion's digit reading, and the decimal, hexadecimal and
// grey texts. Each must stay finite and well formed whatever the input.

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "color/ColorText.h"
#include "color/ColorToolMath.h"
#include "color/FieldNumber.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool isHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

void checkTexts(double number) {
  const QString decimal = decimalCodeText(number);
  check(decimal.size() >= 6 && decimal.size() <= 320);
  if (std::isfinite(number) && std::fabs(number) < 9e15)
    check(leadingNumber(decimal) == std::round(number));  // the text reads back as its number
  const QString hex = hexCodeText(number);
  check(hex.size() >= 6 && hex.size() <= 8);
  for (QChar c : hex) check(isHexDigit(c));
  const QString grey = greyText(number);
  check(!grey.isEmpty() && !grey.contains(u'e') && !grey.contains(u'E'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const double number = leadingNumber(text);
  check(std::isfinite(number));
  checkTexts(number);

  const std::optional<std::int32_t> hex = hexDigitsValue(text);
  bool allHex = true;
  for (QChar c : text) allHex = allHex && isHexDigit(c);
  check(hex.has_value() == allHex);
  if (hex) {
    check(*hex >= 0 && *hex <= 0x1000000);
    if (text.size() <= 6) check(*hex == static_cast<std::int32_t>(text.toUInt(nullptr, 16)));
  }

  if (size >= sizeof(double)) {
    double raw;
    std::memcpy(&raw, data, sizeof raw);
    checkTexts(raw);
    invertedComponent(raw);
  }
  return 0;
}
