#pragma once
// A scripted screen portal: it offers what the test sets, records each request and answers only
// when the test says so.

#include <QStringList>

#include "platform/ScreenPortal.h"

class FakePortal : public ScreenPortal {
 public:
  void requestOffers() override {
    if (m_busy) return;
    m_busy = true;
    ++offerQueries;
  }
  void requestStill(QWindow*) override { request(QStringLiteral("screenshot")); }
  void requestPickedColor(QWindow*) override { request(QStringLiteral("color")); }
  bool busy() const override { return m_busy; }
  bool stillShowsPointer() const override { return showsPointer; }

  void answerOffers() {
    m_busy = false;
    Q_EMIT offersRead(offer);
  }
  void answerStill(const QImage& still) {
    m_busy = false;
    Q_EMIT stillTaken(still);
  }
  void answerColor(const QColor& color) {
    m_busy = false;
    Q_EMIT colorPicked(color);
  }
  void answerFailure(PortalFailure failure) {
    m_busy = false;
    Q_EMIT failed(failure, QStringLiteral("scripted"));
  }

  PortalOffer offer{true, true, true};
  bool showsPointer = false;
  int offerQueries = 0;
  QStringList requests;

 private:
  void request(const QString& method) {
    if (m_busy) return;
    m_busy = true;
    requests << method;
  }
  bool m_busy = false;
};
