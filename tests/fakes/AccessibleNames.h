#pragma once
// What a screen reader finds wrong with a window's controls: a control that takes the focus (a
// field, slider, list or button) whose accessible name is empty or another's, or whose value it
// cannot read as the control shows it.

#include <QAccessible>
#include <QLineEdit>
#include <QMap>
#include <QStringList>
#include <QWidget>

inline QStringList accessibleNameFaults(QWidget& window) {
  QStringList faults;
  QMap<QString, QString> owners;  // name -> the control's object name
  const auto walk = [&](auto& self, QAccessibleInterface* node) -> void {
    if (!node) return;
    auto* widget = qobject_cast<QWidget*>(node->object());
    // A control whose focus goes to another (an editable list's to its field) is read as that.
    if (widget && widget != &window && widget->focusPolicy() != Qt::NoFocus &&
        !widget->focusProxy() && widget->isVisibleTo(&window)) {
      const QString name = node->text(QAccessible::Name);
      QString who = widget->objectName();
      if (who.isEmpty())
        who = QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" in ") +
              widget->parentWidget()->objectName();
      if (name.trimmed().isEmpty())
        faults << who + QStringLiteral(": no name");
      else if (owners.contains(name))
        faults << who + QStringLiteral(": the name of ") + owners[name] + QStringLiteral(", ") +
                      name;
      else
        owners.insert(name, who);
      if (auto* field = qobject_cast<QLineEdit*>(widget);
          field && node->text(QAccessible::Value) != field->text())
        faults << who + QStringLiteral(": its value reads ") + node->text(QAccessible::Value);
    }
    for (int i = 0; i < node->childCount(); ++i) self(self, node->child(i));
  };
  walk(walk, QAccessible::queryAccessibleInterface(&window));
  return faults;
}
