#include "CommonDialog.h"

#include <QColor>

#include "Dialogs.h"

using namespace Qt::StringLiterals;

CommonDialog::CommonDialog(DialogRunner& runner, QWidget* owner)
    : m_runner(runner), m_owner(owner) {}

bool CommonDialog::ShowColor() {
  // Flag 1 starts the dialog from Color; without it the dialog starts from black.
  const QColor initial = (Flags & 1)
                             ? QColor(RedOfValue(Color), GreenOfValue(Color), BlueOfValue(Color))
                             : QColor(Qt::black);
  const std::optional<QColor> chosen = m_runner.PickColor(m_owner, initial, DialogTitle);
  if (!chosen) return false;
  Color = ColorValueOf(chosen->red(), chosen->green(), chosen->blue());
  return true;
}

bool CommonDialog::ShowOpen() {
  FileName.clear();
  FileName = m_runner.OpenFile(m_owner, {DialogTitle, InitDir, {}, QtNameFilters(Filter)});
  return !FileName.isEmpty();
}

bool CommonDialog::ShowSave() {
  FileName.clear();
  FileName = m_runner.SaveFile(m_owner, {DialogTitle, InitDir, {}, QtNameFilters(Filter)});
  return !FileName.isEmpty();
}

QStringList QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
    if (!patterns.isEmpty()) filters << parts[i] + u" ("_s + patterns + u')';
  }
  return filters;
}
