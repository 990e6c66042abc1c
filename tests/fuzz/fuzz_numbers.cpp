// Fuzzes the reading of numbers out of field texts and the text forms of any number:
// LeadingNumber, the hexadecimal conversion's digit reading, and the decimal, hexadecimal and
// grey texts. Each must stay finite and well formed whatever the input.

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ColorText.h"
#include "ColorToolMath.h"
#include "LeadingNumber.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

void CheckTexts(double number) {
  const QString decimal = DecimalText(number);
  Check(decimal.size() >= 6 && decimal.size() <= 320);
  if (std::isfinite(number) && std::fabs(number) < 9e15)
    Check(LeadingNumber(decimal) == std::round(number));  // the text reads back as its number
  const QString hex = HexText(number);
  Check(hex.size() >= 6 && hex.size() <= 8);
  for (QChar c : hex) Check(IsHexDigit(c));
  const QString grey = GreyText(number);
  Check(!grey.isEmpty() && !grey.contains(u'e') && !grey.contains(u'E'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const double number = LeadingNumber(text);
  Check(std::isfinite(number));
  CheckTexts(number);

  const std::optional<std::int32_t> hex = HexDigitsValue(text);
  bool allHex = true;
  for (QChar c : text) allHex = allHex && IsHexDigit(c);
  Check(hex.has_value() == allHex);
  if (hex) {
    Check(*hex >= 0 && *hex <= 0x1000000);
    if (text.size() <= 6) Check(*hex == static_cast<std::int32_t>(text.toUInt(nullptr, 16)));
  }

  if (size >= sizeof(double)) {
    double raw;
    std::memcpy(&raw, data, sizeof raw);
    CheckTexts(raw);
    InvertedComponent(raw);
  }
  return 0;
}
