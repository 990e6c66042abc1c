#pragma once
// Saving a record file, a colour record or the screen picker's grab list: the whole text in the
// locale's character set, or a message that says the file could not be saved.

#include <QString>
#include <QStringView>

class MessageBox;
class QWidget;

// Returns whether the file now holds the text; tells the user when not.
bool saveRecordFile(const QString& path, QStringView text, MessageBox& messageBox, QWidget* owner);

// The message that a failed save shows.
[[nodiscard]] QString cannotSaveMessage(const QString& path);
