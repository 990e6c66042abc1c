#pragma once
// The colour and file dialog component that each window holds one of. It keeps what its callers
// set (Filter, DialogTitle, InitDir, Flags, Color) and what the dialog returned (FileName) between
// uses, for as long as its window exists. Every show clears FileName first, so a cancel reads as an
// empty FileName even when an earlier use had left a name there.

#include <QString>
#include <QStringList>

#include "ColorCode.h"

class DialogRunner;
class QWidget;

class CommonDialog {
 public:
  CommonDialog(DialogRunner& runner, QWidget* owner);

  // "Description|pattern|Description|pattern|...", patterns separated by ';' within an entry.
  QString Filter;
  QString DialogTitle;
  QString InitDir;
  int Flags = 0;
  ColorValue Color = 0;
  QString FileName;

  // Each returns whether the user confirmed. A cancelled colour dialog leaves Color as it was.
  bool ShowColor();
  bool ShowOpen();
  bool ShowSave();

 private:
  DialogRunner& m_runner;
  QWidget* m_owner;
};

// The entries of a "Description|pattern|..." filter in Qt's "Description (pattern ...)" form.
// An odd trailing description without a pattern is dropped.
QStringList QtNameFilters(const QString& filter);
