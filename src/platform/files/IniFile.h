#pragma once
// One value of an initialisation file, the hand-editable settings format the program keeps its
// state in: section header lines "[name]", then "key=value" lines. Lines end in LF, CR LF or a CR
// alone. Names match without regard to ASCII letter case and with the blanks (spaces and tabs)
// around them ignored. The value is the rest of the line after the first "=", read without the
// blanks around it and then without one pair of like quotes, double or single, that open and
// close it: `Top = 1` and `R="200"` read 1 and 200, `k=" a "` reads " a ". The first section of a
// name, and the first key of a name inside it, count. Lines starting with ';' are comments, and
// lines without "=" are ignored but kept. A UTF-8 byte order mark at the start is skipped when
// reading and kept when writing.
//
// Writing replaces everything after the key's "=" with the value as given, blanks and quotes
// included (or adds its line), keeps the file's line ending, that of its first line break, and
// replaces the file atomically, so a hand-edited file keeps everything else exactly. A value
// written with blanks at its ends, or wrapped in like quotes, thus reads back without them.

#include <optional>
#include <utility>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// The value of key in section of the file's bytes, or nothing when the section or key is missing.
std::optional<QByteArray> findIniValue(QByteArrayView file, QByteArrayView section,
                                       QByteArrayView key);

// The file's bytes with key in section set to value: the value part of the key's line replaced,
// or a new "key=value" line after the section's last non-blank line, or a new section at the end
// of the file. CR and LF in the section, key or value are written as blanks.
QByteArray withIniValue(QByteArrayView file, QByteArrayView section, QByteArrayView key,
                        QByteArrayView value);

// The value, decoded from the locale's character set and cut at a character boundary to at most
// maxBytes bytes of that character set; fallback when the file, section or key is missing or the
// file cannot be read.
QString readIniValue(const QString& path, QStringView section, QStringView key,
                     const QString& fallback, int maxBytes = 99);

// Sets the value, creating the file when it is missing and writing through a symbolic link to its
// target. False, with the file untouched, when the file is read-only, is no regular file, or any
// read or write fails.
bool writeIniValue(const QString& path, QStringView section, QStringView key, QStringView value);

// Sets several values of one section, in order, in a single replacement of the file, so that
// nothing can ever see some of them written and the rest not. whyNot, when given, receives the
// reason for a failure, in words for the user.
bool writeIniValues(const QString& path, QStringView section,
                    const QList<std::pair<QString, QString>>& values, QString* whyNot = nullptr);
