#include "records/ColorRecords.h"

#include "color/ColorFields.h"
#include "color/ColorForms.h"
#include "platform/Dialogs.h"
#include "platform/controls/WindowDialogs.h"
#include "records/RecordFile.h"

using namespace Qt::StringLiterals;

QString colorRecordLine(const QString& decimal, const QString& hex, const QString& red,
                        const QString& green, const QString& blue) {
  return u"Dec:"_s + decimal + u";Hex:"_s + hex + u";R:"_s + red + u";G:"_s + green + u";B:"_s +
         blue;
}

ColorRecords::ColorRecords(ColorFields& fields, Clipboard& clipboard, MessageBox& messageBox,
                           WindowDialogs& dialog, QWidget* owner)
    : QObject(owner),
      m_fields(fields),
      m_clipboard(clipboard),
      m_messageBox(messageBox),
      m_dialog(dialog),
      m_owner(owner) {}

void ColorRecords::copyWebHex() {
  copyText(u"#"_s + m_fields.hexText());
}

void ColorRecords::copyPlainHex() {
  copyText(m_fields.hexText());
}

void ColorRecords::copyForm(QString (*form)(ColorValue)) {
  copyText(form(m_fields.barColor()));
}

void ColorRecords::copyTemplate(const QString& pattern) {
  copyText(templateText(pattern, m_fields.barColor()));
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
      colorRecordLine(m_fields.decimalText(), m_fields.hexText(), m_fields.componentTextAt(0),
                      m_fields.componentTextAt(1), m_fields.componentTextAt(2));
  saveRecordFile(m_dialog.fileName, line + u"\r\n"_s, m_messageBox, m_owner);
}

void ColorRecords::clearColor() {
  m_fields.clear();
}
