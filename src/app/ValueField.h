#pragma once
// A field that shows a value to read and copy, not to edit: read-only, and to a screen reader
// read-only text alone, where Qt's own line edit also says it is editable.

#include <QLineEdit>

class ValueField : public QLineEdit {
  Q_OBJECT
 public:
  explicit ValueField(QWidget* parent = nullptr);
};
