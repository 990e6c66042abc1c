#pragma once
// Writing a whole text file in the locale's character set, as the record and grab-list saves do.

#include <QByteArray>
#include <QString>
#include <QStringView>

// Creates or replaces the file with text. The old file stays whole until the new one is complete
// (a crash or a full disk never leaves half a file), and a read-only file is refused rather than
// replaced. Returns whether the file now holds the text.
bool writeLocaleTextFile(const QString& path, QStringView text);

// The same for bytes already encoded, as the palette files are.
bool writeWholeFile(const QString& path, const QByteArray& bytes);

// Writes bytes to a temporary file beside path and renames it over path only once it is complete.
// whyNot, when given, receives the system's reason for a failure.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* whyNot = nullptr);
