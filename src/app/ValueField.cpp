#include "app/ValueField.h"

#include <QAccessibleWidget>

namespace {

class ValueFieldAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ValueFieldAccessible(QLineEdit* field)
      : QAccessibleWidget(field, QAccessible::EditableText) {}

  [[nodiscard]] QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  [[nodiscard]] QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return field()->text();
    return QAccessibleWidget::text(t);
  }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.editable = false;
    state.selectableText = true;
    return state;
  }

  // The text, its caret and its selection, as the field has them.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index == 0 && field()->hasSelectedText()) {
      *start = field()->selectionStart();
      *end = *start + field()->selectionLength();
    }
  }
  [[nodiscard]] int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) field()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) field()->setSelection(start, end - start);
  }
  [[nodiscard]] int cursorPosition() const override { return field()->cursorPosition(); }
  void setCursorPosition(int position) override { field()->setCursorPosition(position); }
  [[nodiscard]] QString text(int start, int end) const override {
    return field()->text().mid(start, end - start);
  }
  [[nodiscard]] int characterCount() const override {
    return static_cast<int>(field()->text().size());
  }
  [[nodiscard]] QRect characterRect(int offset) const override {
    // The caret's place at the character, as wide as the character.
    const QString text = field()->text();
    const QFontMetrics metrics = field()->fontMetrics();
    const int left = metrics.horizontalAdvance(text.left(offset));
    const QRect contents = field()->contentsRect();
    return QRect(field()->mapToGlobal(contents.topLeft() + QPoint(left, 0)),
                 QSize(metrics.horizontalAdvance(text.mid(offset, 1)), contents.height()));
  }
  [[nodiscard]] int offsetAtPoint(const QPoint& point) const override {
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
  }
  void scrollToSubstring(int start, int) override { field()->setCursorPosition(start); }
  [[nodiscard]] QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }
};

QAccessibleInterface* valueFieldAccessible(const QString& className, QObject* object) {
  if (className != u"ValueField" || !object->isWidgetType()) return nullptr;
  return new ValueFieldAccessible(static_cast<QLineEdit*>(object));
}

}  // namespace

ValueField::ValueField(QWidget* parent) : QLineEdit(parent) {
  static const bool accessibleAsValue = (QAccessible::installFactory(valueFieldAccessible), true);
  Q_UNUSED(accessibleAsValue);
  setReadOnly(true);
}
