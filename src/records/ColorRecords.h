#pragma once
// The colour records: the current colour, as its fields show it, handed to the clipboard or to a
// text file, or the fields cleared. Nothing here computes from the colour: every command takes
// the field texts exactly as they stand, valid or not.

#include <QObject>
#include <QString>

class Clipboard;
class ColorFields;
class WindowDialogs;
class MessageBox;
class QWidget;

// "Dec:" decimal ";Hex:" hexadecimal ";R:" red ";G:" green ";B:" blue, the texts unchanged.
QString colorRecordLine(const QString& decimal, const QString& hex, const QString& red,
                        const QString& green, const QString& blue);

class ColorRecords : public QObject {
  Q_OBJECT
 public:
  ColorRecords(ColorFields& fields, Clipboard& clipboard, MessageBox& messageBox,
               WindowDialogs& dialog, QWidget* owner);

  void copyWebHex();
  void copyPlainHex();
  void saveRecord();
  void clearColor();

 private:
  void copy(const QString& text);

  ColorFields& m_fields;
  Clipboard& m_clipboard;
  MessageBox& m_messageBox;
  WindowDialogs& m_dialog;
  QWidget* m_owner;
};
