#include "ColorRecords.h"

#include "ColorFields.h"
#include "CommonDialog.h"
#include "Dialogs.h"
#include "TextFile.h"

using namespace Qt::StringLiterals;

QString ColorRecordLine(const QString& decimal, const QString& hex, const QString& red,
                        const QString& green, const QString& blue) {
  return u"Dec:"_s + decimal + u";Hex:"_s + hex + u";R:"_s + red + u";G:"_s + green + u";B:"_s +
         blue;
}

ColorRecords::ColorRecords(ColorFields& fields, Clipboard& clipboard, MessageBox& messageBox,
                           CommonDialog& dialog, QWidget* owner)
    : QObject(owner),
      m_fields(fields),
      m_clipboard(clipboard),
      m_messageBox(messageBox),
      m_dialog(dialog),
      m_owner(owner) {}

void ColorRecords::WebData() {
  Copy(u"#"_s + m_fields.controls().Text1[3]->text());
}

void ColorRecords::NorData() {
  Copy(m_fields.controls().Text1[3]->text());
}

void ColorRecords::Copy(const QString& text) {
  m_clipboard.Clear();
  m_clipboard.SetText(text);
  m_messageBox.Show(m_owner, text + u" 已经复制到剪贴板。"_s);
}

void ColorRecords::saveinfo() {
  m_dialog.Filter = u"文本文件(*.txt)|*.txt"_s;
  m_dialog.ShowSave();
  if (m_dialog.FileName.isEmpty()) return;
  const ColorFields::Controls& c = m_fields.controls();
  const QString line = ColorRecordLine(c.Text2->text(), c.Text1[3]->text(), c.Text1[0]->text(),
                                       c.Text1[1]->text(), c.Text1[2]->text());
  if (!WriteLocaleTextFile(m_dialog.FileName, line + u"\r\n"_s))
    m_messageBox.Show(m_owner, CannotSaveMessage(m_dialog.FileName));
}

void ColorRecords::Cleaning() {
  const ColorFields::Controls& c = m_fields.controls();
  for (int i = 0; i < 4; ++i) c.Text1[i]->setText(QString());
  c.Text2->setText(QString());
  // Last, so that the swatch is white whatever the update chain painted on the way.
  c.Label1->SetBackColor(16777215);
}
