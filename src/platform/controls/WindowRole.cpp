#include "platform/controls/WindowRole.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace {

QHash<QString, QAccessible::Role>& windowRoles() {
  static QHash<QString, QAccessible::Role> roles;
  return roles;
}

class WindowAccessible : public QAccessibleWidget {
 public:
  WindowAccessible(QWidget* widget, QAccessible::Role role)
      : QAccessibleWidget(widget), m_role(role) {}
  [[nodiscard]] QAccessible::Role role() const override {
    return widget()->isWindow() ? m_role : QAccessible::Grouping;
  }

 private:
  QAccessible::Role m_role;
};

QAccessibleInterface* windowAccessible(const QString& className, QObject* object) {
  const auto role = windowRoles().constFind(className);
  if (role == windowRoles().cend() || !object->isWidgetType()) return nullptr;
  return new WindowAccessible(static_cast<QWidget*>(object), *role);
}

}  // namespace

void reportWindowRole(const QString& className, QAccessible::Role role) {
  if (windowRoles().isEmpty()) QAccessible::installFactory(windowAccessible);
  windowRoles().insert(className, role);
}
