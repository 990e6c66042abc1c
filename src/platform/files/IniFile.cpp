#include "platform/files/IniFile.h"

#include <algorithm>
#include <cstring>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "platform/files/LocaleText.h"
#include "platform/files/TextFile.h"

namespace {

constexpr QByteArrayView kBom = "\xEF\xBB\xBF";

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

QByteArrayView trimmed(QByteArrayView s) {
  while (!s.isEmpty() && isBlank(s.front())) s = s.sliced(1);
  while (!s.isEmpty() && isBlank(s.back())) s.chop(1);
  return s;
}

bool namesMatch(QByteArrayView a, QByteArrayView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

// The index of the first c in s, or -1; memchr, because a line may be a megabyte long.
qsizetype find(QByteArrayView s, char c) {
  if (s.isEmpty()) return -1;
  const void* hit = std::memchr(s.data(), c, static_cast<size_t>(s.size()));
  return hit == nullptr ? -1 : static_cast<const char*>(hit) - s.data();
}

// Where the lines of a file end: at an LF, a CR LF, or a CR alone. The next CR and the next LF
// are each looked for once, so a file of many lines of one ending is read in a single pass even
// when the other character is far away or missing.
struct LineBreaks {
  QByteArrayView file;
  qsizetype cr = -1;
  qsizetype lf = -1;

  // The index of the first CR or LF at or after pos, or the file's size.
  qsizetype next(qsizetype pos) {
    if (cr < pos) cr = findFrom(pos, '\r');
    if (lf < pos) lf = findFrom(pos, '\n');
    return std::min(cr, lf);
  }
  // Where the line after the break at index lies.
  [[nodiscard]] qsizetype after(qsizetype index) const {
    if (index >= file.size()) return file.size();
    const bool crlf = file[index] == '\r' && index + 1 < file.size() && file[index + 1] == '\n';
    return index + (crlf ? 2 : 1);
  }

 private:
  [[nodiscard]] qsizetype findFrom(qsizetype pos, char c) const {
    const qsizetype hit = find(file.sliced(pos), c);
    return hit < 0 ? file.size() : pos + hit;
  }
};

// How a value reads: without the blanks around it, and without one pair of like quotes, double or
// single, around the whole of it, as the hand-made files of users expect.
QByteArrayView readValue(QByteArrayView raw) {
  raw = trimmed(raw);
  const bool quoted =
      raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front();
  return quoted ? raw.sliced(1, raw.size() - 2) : raw;
}

// Where a key stands in a file, or where it would go. Offsets are into the whole file.
struct Location {
  bool sectionFound = false;
  // After the section's last non-blank line and its line break.
  qsizetype insertAt = 0;
  bool keyFound = false;
  qsizetype valueBegin = 0;
  qsizetype valueEnd = 0;
};

// One pass over the lines, stopping at the key or at the end of the first section of the name.
Location locate(QByteArrayView file, QByteArrayView section, QByteArrayView key) {
  section = trimmed(section);
  key = trimmed(key);
  Location location;
  bool inSection = false;
  LineBreaks breaks{file};
  qsizetype pos = file.startsWith(kBom) ? kBom.size() : 0;
  while (pos < file.size()) {
    const qsizetype end = breaks.next(pos);
    const qsizetype next = breaks.after(end);

    qsizetype bodyBegin = pos;
    while (bodyBegin < end && isBlank(file[bodyBegin])) ++bodyBegin;
    const QByteArrayView body = file.sliced(bodyBegin, end - bodyBegin);

    if (!body.isEmpty() && body.front() == '[') {
      if (inSection) break;
      const qsizetype close = find(body, ']');
      const QByteArrayView name = trimmed(close < 0 ? body.sliced(1) : body.sliced(1, close - 1));
      if (namesMatch(name, section)) {
        inSection = true;
        location.sectionFound = true;
        location.insertAt = next;
      }
    } else if (inSection && !trimmed(body).isEmpty()) {
      location.insertAt = next;
      const qsizetype equals = body.front() == ';' ? -1 : find(body, '=');
      if (equals >= 0 && namesMatch(trimmed(body.first(equals)), key)) {
        location.keyFound = true;
        location.valueBegin = bodyBegin + equals + 1;
        location.valueEnd = end;
        return location;
      }
    }
    pos = next;
  }
  return location;
}

// A CR or LF inside a name or value would end its line early.
QByteArray onOneLine(QByteArrayView text) {
  QByteArray line = text.toByteArray();
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return line;
}

// The file's own line ending, judged by its first line break.
QByteArray lineEnding(QByteArrayView file) {
  LineBreaks breaks{file};
  const qsizetype lineBreak = breaks.next(0);
  if (lineBreak >= file.size() || file[lineBreak] == '\n') return QByteArrayLiteral("\n");
  return breaks.after(lineBreak) - lineBreak == 2 ? QByteArrayLiteral("\r\n")
                                                  : QByteArrayLiteral("\r");
}

// What a file's text needs at its end before a new line can follow: its line ending when its last
// line has no break, and an LF after a final CR when its lines end in CR LF or LF, since that CR
// is a CR LF cut short.
QByteArray completedBreak(QByteArrayView text, const QByteArray& eol) {
  if (text.endsWith('\n')) return {};
  if (text.endsWith('\r')) return eol == "\r" ? QByteArray() : QByteArrayLiteral("\n");
  return eol;
}

// The longest prefix of whole characters whose encoding in the locale's character set takes at
// most maxBytes bytes. A surrogate pair is one character.
QString cutToLocaleBytes(const QString& text, int maxBytes) {
  qsizetype bytes = 0;
  qsizetype i = 0;
  while (i < text.size()) {
    const bool pair =
        text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const qsizetype length = pair ? 2 : 1;
    bytes += toLocaleBytes(QStringView(text).sliced(i, length)).size();
    if (bytes > maxBytes) break;
    i += length;
  }
  return text.left(i);
}

}  // namespace

std::optional<QByteArray> findIniValue(QByteArrayView file, QByteArrayView section,
                                       QByteArrayView key) {
  const Location location = locate(file, section, key);
  if (!location.keyFound) return std::nullopt;
  return readValue(file.sliced(location.valueBegin, location.valueEnd - location.valueBegin))
      .toByteArray();
}

QByteArray withIniValue(QByteArrayView file, QByteArrayView section, QByteArrayView key,
                        QByteArrayView value) {
  const QByteArray sectionName = trimmed(onOneLine(section)).toByteArray();
  const QByteArray keyName = trimmed(onOneLine(key)).toByteArray();
  const QByteArray newValue = onOneLine(value);
  const QByteArray eol = lineEnding(file);
  const Location location = locate(file, sectionName, keyName);

  QByteArray result;
  if (location.keyFound) {
    result.reserve(file.size() + newValue.size());
    result.append(file.first(location.valueBegin));
    result.append(newValue);
    result.append(file.sliced(location.valueEnd));
    return result;
  }

  const QByteArray keyLine = keyName + '=' + newValue + eol;
  if (location.sectionFound) {
    result.reserve(file.size() + keyLine.size() + eol.size());
    result.append(file.first(location.insertAt));
    if (location.insertAt == file.size()) result.append(completedBreak(file, eol));
    result.append(keyLine);
    result.append(file.sliced(location.insertAt));
    return result;
  }

  result = file.toByteArray();
  const bool hasText = file.size() > (file.startsWith(kBom) ? kBom.size() : 0);
  if (hasText) result.append(completedBreak(file, eol));
  result.append('[' + sectionName + ']' + eol);
  result.append(keyLine);
  return result;
}

QString readIniValue(const QString& path, QStringView section, QStringView key,
                     const QString& fallback, int maxBytes) {
  // Only a regular file: a directory, a pipe or a device is no settings file.
  if (!QFileInfo(path).isFile()) return fallback;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return fallback;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return fallback;

  const std::optional<QByteArray> value =
      findIniValue(bytes, toLocaleBytes(section), toLocaleBytes(key));
  if (!value) return fallback;
  const QString text = fromLocaleBytes(*value);
  return value->size() <= maxBytes ? text : cutToLocaleBytes(text, maxBytes);
}

bool writeIniValue(const QString& path, QStringView section, QStringView key, QStringView value) {
  return writeIniValues(path, section, {{key.toString(), value.toString()}});
}

bool writeIniValues(const QString& path, QStringView section,
                    const QList<std::pair<QString, QString>>& values, QString* whyNot) {
  const auto failed = [whyNot](const QString& reason) {
    if (whyNot) *whyNot = reason;
    return false;
  };
  // QFileInfo and QSaveFile both follow a symbolic link, so the link's target is what changes.
  const QFileInfo info(path);
  const bool exists = info.exists();
  QByteArray old;
  if (exists) {
    if (info.isDir()) return failed(QCoreApplication::translate("IniFile", "这是一个文件夹"));
    if (!info.isFile()) return failed(QCoreApplication::translate("IniFile", "这不是普通文件"));
    if (!info.isWritable()) return failed(QCoreApplication::translate("IniFile", "文件是只读的"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return failed(file.errorString());
    old = file.readAll();
    if (file.error() != QFileDevice::NoError) return failed(file.errorString());
  }

  QByteArray updated = old;
  for (const auto& [key, value] : values)
    updated =
        withIniValue(updated, toLocaleBytes(section), toLocaleBytes(key), toLocaleBytes(value));
  // Nothing to change: leave the file, and its modification time, alone.
  if (exists && updated == old) return true;

  return replaceFile(path, updated, whyNot);
}
