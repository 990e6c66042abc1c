#include "records/ColorRecords.h"

#include <QWidget>

#include "color/ColorForms.h"
#include "color/CurrentColor.h"
#include "platform/Dialogs.h"
#include "platform/controls/WindowDialogs.h"
#include "records/RecordFile.h"

using namespace Qt::StringLiterals;

QString colorRecordLine(const QString& decimal, const QString& hex, const QString& red,
                        const QString& green, const QString& blue) {
  return u"Dec:"_s + decimal + u";Hex:"_s + hex + u";R:"_s + red + u";G:"_s + green + u";B:"_s +
         blue;
}

ColorRecords::ColorRecords(CurrentColor& color, Clipboard& clipboard, MessageBox& messageBox,
                           WindowDialogs& dialog, QWidget* owner)
    : QObject(owner),
      m_color(color),
      m_clipboard(clipboard),
      m_messageBox(messageBox),
      m_dialog(dialog),
      m_owner(owner) {}

void ColorRecords::copyWebHex() {
  copyText(u"#"_s + m_color.hexText());
}

void ColorRecords::copyPlainHex() {
  copyText(m_color.hexText());
}

void ColorRecords::copyForm(QString (*form)(ColorValue)) {
  copyText(form(m_color.value()));
}

void ColorRecords::copyTemplate(const QString& pattern) {
  copyText(templateText(pattern, m_color.value()));
}

void ColorRecords::copyText(const QString& text) {
  m_clipboard.clear();
  m_clipboard.setText(text);
  m_messageBox.show(m_owner, tr("%1 已经复制到剪贴板。").arg(text));
}

void ColorRecords::saveRecord() {
  m_dialog.filter = tr("文本文件(*.txt)|*.txt");
  m_dialog.showSave();
  if (m_dialog.fileName.isEmpty()) return;
  const QString line =
      colorRecordLine(m_color.decimalText(), m_color.hexText(), m_color.componentText(0),
                      m_color.componentText(1), m_color.componentText(2));
  saveRecordFile(m_dialog.fileName, line + u"\r\n"_s, m_messageBox, m_owner);
}

void ColorRecords::clearColor() {
  m_color.clear();
}
