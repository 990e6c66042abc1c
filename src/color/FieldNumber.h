#pragma once
// The numeric value of a field's text, as every reader of a colour field takes it: the longest
// leading number, with blanks ignored wherever they stand, and 0 when there is none.

#include <QStringView>

// Reads an optional sign, digits with at most one decimal point, and an exponent introduced by
// E or D; a text beginning with &H or &O is a hexadecimal or octal whole number. Numbers beyond
// the range of a double are clamped to the largest finite double of their sign, so the result is
// always finite.
double leadingNumber(QStringView text);
