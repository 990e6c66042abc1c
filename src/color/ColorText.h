#pragma once
// The text forms in which the main window shows a colour, and the rounding rules behind them.

#include <QString>
#include <cstdint>
#include <optional>

// Nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4), clamped to the
// 32-bit range; used wherever a number is stored into an integer.
std::int32_t roundHalfEven(double value);

// A component as the program writes it: plain decimal digits ("0" to "255").
QString componentText(int component);

// A colour code zero-padded to six digits ("000255"), rounded halves away from zero, with a
// hyphen-minus before a negative code ("-001792"). A code that rounds to zero has no sign.
QString decimalCodeText(double code);

// A colour code in upper-case hexadecimal, zero-padded to six digits and read RRGGBB ("FF0000"),
// rounded halves to even. Negative codes show as the eight-digit two's complement of their
// 32-bit value ("FFFFFFFF" for -1); codes beyond the 32-bit range show as its nearest end
// ("80000000" below, "7FFFFFFF" above).
QString hexCodeText(double code);

// The value of a hexadecimal text read RRGGBB, digits 0-9 and a-f in either case, or nothing when
// a character is no hexadecimal digit. Once the sum passes FFFFFF it stops growing (it reads as
// 0x1000000), so no length of text can overflow it.
std::optional<std::int32_t> hexDigitsValue(QStringView text);
