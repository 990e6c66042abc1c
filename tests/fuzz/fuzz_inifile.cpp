// Fuzzes the initialisation file reader and writer on any file content: a value written reads
// back the same, and a rewrite changes no byte of the file outside its own line. Reading drops the
// blanks around a value and one pair of like quotes around it, so only a plain value (the only kind
// the program writes, bar a path) can read back exactly.

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "platform/files/IniFile.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// A name that can stand in a file: no line break, no "=", brackets or leading ';', no blanks at
// its ends, not empty.
bool usableName(const QByteArray& name) {
  if (name.isEmpty() || name.trimmed() != name || name.startsWith(';')) return false;
  for (char c : name)
    if (c == '\r' || c == '\n' || c == '=' || c == '[' || c == ']' || c == '\t') return false;
  return true;
}

// A value that reads back as written: no blank at either end, not wrapped in like quotes.
bool PlainValue(const QByteArray& value) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (!value.isEmpty() && (blank(value.front()) || blank(value.back()))) return false;
  const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                      value.back() == value.front();
  return !quoted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input is: section NUL key NUL value NUL file.
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QList<QByteArray> parts = input.split('\0');
  if (parts.size() < 4) {
    findIniValue(input, "common", "R");
    withIniValue(input, "common", "R", "1");
    return 0;
  }
  const QByteArray& section = parts[0];
  const QByteArray& key = parts[1];
  QByteArray value = parts[2];
  const QByteArray file = input.mid(section.size() + key.size() + value.size() + 3);

  const std::optional<QByteArray> before = findIniValue(file, section, key);
  const QByteArray written = withIniValue(file, section, key, value);
  if (!usableName(section) || !usableName(key)) return 0;

  value.replace('\r', ' ').replace('\n', ' ');
  const std::optional<QByteArray> after = findIniValue(written, section, key);
  check(after.has_value());
  if (PlainValue(value)) check(*after == value);

  // Writing the old value back leaves the file as writing it straight away would: the first
  // write touched nothing outside its value. (What was read may have lost blanks and quotes of
  // the file's own, so the file itself need not come back.)
  if (before) {
    const QByteArray restored = withIniValue(file, section, key, *before);
    check(withIniValue(written, section, key, *before) == restored);
    if (PlainValue(*before)) check(findIniValue(restored, section, key) == *before);
  }
  // A second write of the same value changes nothing.
  check(withIniValue(written, section, key, value) == written);
  return 0;
}
