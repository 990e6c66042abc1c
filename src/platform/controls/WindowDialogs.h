#pragma once
// The colour and file dialogs of one window. They keep what their callers set (filter, title,
// initialDir, flags, color) and what the dialog returned (fileName) between uses, for as long as
// the window exists. Every show clears fileName first, so a cancel reads as an empty fileName even
// when an earlier use had left a name there.

#include <QColor>
#include <QString>
#include <QStringList>

class DialogRunner;
class QWidget;

class WindowDialogs {
 public:
  WindowDialogs(DialogRunner& runner, QWidget* owner);

  // "Description|pattern|Description|pattern|...", patterns separated by ';' within an entry.
  // Flag bit of the colour dialog: start from color rather than from black.
  static constexpr int kStartFromColor = 1;

  QString filter;
  QString title;
  QString initialDir;
  int flags = 0;
  QColor color = Qt::black;
  QString fileName;
  // The entry of filter left chosen in the last save dialog, from 0.
  int filterIndex = 0;

  // Each returns whether the user confirmed. A cancelled colour dialog leaves color as it was.
  bool showColor();
  bool showOpen();
  bool showSave();

 private:
  DialogRunner& m_runner;
  QWidget* m_owner;
};

// The entries of a "Description|pattern|..." filter in Qt's "Description (pattern ...)" form.
// A description that already ends in its patterns, "文本文件(*.txt)", shows them once. An odd
// trailing description without a pattern is dropped.
QStringList qtNameFilters(const QString& filter);
