#pragma once
// QCOMPARE's messages show a colour's encoding and number; QTest finds these through the
// argument's type.

#include <QByteArray>

#include "color/ColorCode.h"

inline char* toString(ColorValue value) {
  return qstrdup("ColorValue(" + QByteArray::number(value.toInt()) + ')');
}
inline char* toString(ColorCode code) {
  return qstrdup("ColorCode(" + QByteArray::number(code.toInt()) + ')');
}
