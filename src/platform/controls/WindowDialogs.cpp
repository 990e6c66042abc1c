#include "platform/controls/WindowDialogs.h"

#include <QColor>
#include <algorithm>

#include "platform/Dialogs.h"

using namespace Qt::StringLiterals;

WindowDialogs::WindowDialogs(DialogRunner& runner, QWidget* owner)
    : m_runner(runner), m_owner(owner) {}

bool WindowDialogs::showColor() {
  const QColor initial = (flags & kStartFromColor) ? color : QColor(Qt::black);
  const std::optional<QColor> chosen = m_runner.pickColor(m_owner, initial, title);
  if (!chosen) return false;
  color = chosen->toRgb();
  return true;
}

bool WindowDialogs::showOpen() {
  fileName.clear();
  fileName = m_runner.openFile(m_owner, {title, initialDir, {}, qtNameFilters(filter)});
  return !fileName.isEmpty();
}

bool WindowDialogs::showSave() {
  fileName.clear();
  const QStringList filters = qtNameFilters(filter);
  QString chosen;
  fileName = m_runner.saveFile(m_owner, {title, initialDir, {}, filters}, &chosen);
  filterIndex = std::max(0, static_cast<int>(filters.indexOf(chosen)));
  return !fileName.isEmpty();
}

QStringList qtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
    if (patterns.isEmpty()) continue;
    const QString shown = u'(' + patterns + u')';
    QString description = parts[i];
    if (description.endsWith(shown, Qt::CaseInsensitive))
      description = description.chopped(shown.size()).trimmed();
    filters << description + u' ' + shown;
  }
  return filters;
}
