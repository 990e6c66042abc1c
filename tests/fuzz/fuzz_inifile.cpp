// Fuzzes the initialisation file reader and writer on any file content: whatever value is
// written reads back the same, and a rewrite changes no byte of the file outside its own line.

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "IniFile.h"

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
  check(after.has_value() && *after == value);

  // Writing the old value back restores the file exactly: nothing else was touched. (A value
  // holding a CR, which the writer turns into a blank, cannot come back as it was.)
  if (before && !before->contains('\r'))
    check(withIniValue(written, section, key, *before) == file);
  // A second write of the same value changes nothing.
  check(withIniValue(written, section, key, value) == written);
  return 0;
}
