#pragma once
// Saving a record file, a colour record or the screen picker's grab list: the whole text in the
// locale's character set, or a message that says the file could not be saved.

#include <QByteArray>
#include <QString>
#include <QStringView>

class MessageBox;
class QWidget;

// Returns whether the file now holds the text; tells the user when not.
bool saveRecordFile(const QString& path, QStringView text, MessageBox& messageBox, QWidget* owner);
// The same for bytes already encoded (the grab list's palettes, in UTF-8).
bool saveRecordFile(const QString& path, const QByteArray& bytes, MessageBox& messageBox,
                    QWidget* owner);

// The message that a failed save shows.
[[nodiscard]] QString cannotSaveMessage(const QString& path);
