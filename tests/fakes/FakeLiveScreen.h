#pragma once
// A scripted live screen: it counts its openings and closings, opens or fails only when the
// test says so, and reads a synthetic screen once open.

#include "FakeScreen.h"
#include "platform/LiveScreen.h"

class FakeLiveScreen : public LiveScreen {
 public:
  void open(QWindow*) override {
    if (m_state != State::Closed) return;
    m_state = State::Opening;
    ++openings;
  }
  void close() override {
    if (m_state == State::Closed) return;
    m_state = State::Closed;
    ++closings;
  }
  bool isOpening() const override { return m_state == State::Opening; }
  bool isOpen() const override { return m_state == State::Open; }

  void answerOpened() {
    m_state = State::Open;
    Q_EMIT opened();
  }
  void answerFailure(LiveFailure failure) {
    m_state = State::Closed;
    Q_EMIT failed(failure, QStringLiteral("scripted"));
  }

  QPoint cursorPos() override { return screen.cursorPos(); }
  QColor pixel(QPoint at) override { return isOpen() ? screen.pixel(at) : QColor(); }
  bool isKeyDown(Qt::Key key) override { return screen.isKeyDown(key); }
  QImage grab(QRect area) override { return isOpen() ? screen.grab(area) : QImage(); }
  QSize size() override { return screen.size(); }

  FakeScreen screen;
  int openings = 0;
  int closings = 0;

 private:
  enum class State { Closed, Opening, Open };
  State m_state = State::Closed;
};
