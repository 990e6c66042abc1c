#pragma once
// Scripted global keys: they keep what is bound, and press and release when the test says.

#include "platform/GlobalKeys.h"

class FakeGlobalKeys : public GlobalKeys {
 public:
  void bind(const QList<std::pair<Qt::Key, QString>>& keys, QWindow*) override {
    bound.clear();
    for (const auto& [key, description] : keys) bound << key;
  }
  void unbind() override { bound.clear(); }

  void tap(Qt::Key key) {
    Q_EMIT pressed(key);
    Q_EMIT released(key);
  }

  QList<Qt::Key> bound;
};
