#pragma once
// The colour records: the current colour, as its fields show it, handed to the clipboard or to a
// text file, or cleared. The two hex copies and the saved record take its texts exactly as they
// stand, valid or not; the other forms are computed from its value, where the bars stand.

#include <QObject>
#include <QString>

#include "color/ColorCode.h"

class Clipboard;
class CurrentColor;
class WindowDialogs;
class MessageBox;
class QWidget;

// "Dec:" decimal ";Hex:" hexadecimal ";R:" red ";G:" green ";B:" blue, the texts unchanged.
QString colorRecordLine(const QString& decimal, const QString& hex, const QString& red,
                        const QString& green, const QString& blue);

class ColorRecords : public QObject {
  Q_OBJECT
 public:
  ColorRecords(CurrentColor& color, Clipboard& clipboard, MessageBox& messageBox,
               WindowDialogs& dialog, QWidget* owner);

  void copyWebHex();
  void copyPlainHex();
  // One of the copy menu's computed forms ("rgb(18, 52, 86)"), or the user's own from a template.
  void copyForm(QString (*form)(ColorValue));
  void copyTemplate(const QString& pattern);
  // Any text, with the same confirmation.
  void copyText(const QString& text);
  void saveRecord();
  void clearColor();

 private:
  CurrentColor& m_color;
  Clipboard& m_clipboard;
  MessageBox& m_messageBox;
  WindowDialogs& m_dialog;
  QWidget* m_owner;
};
