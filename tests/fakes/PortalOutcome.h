#pragma once
// What a screen portal's request ended in, for tests of the portals on a private bus: the answers
// that came after the request returned, and what the last one carried.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QTest>
#include <functional>
#include <optional>

#include "platform/ScreenPortal.h"

struct PortalOutcome {
  int count = 0;
  std::optional<PortalOffer> offer;
  QImage still;
  bool pointerShown = false;  // what the portal said of the still when it came
  std::optional<QColor> color;
  std::optional<PortalFailure> failure;
  QString detail;
};

// Names for the failures in QCOMPARE's messages, found through the argument's type.
inline char* toString(const std::optional<PortalFailure>& failure) {
  static const char* const names[] = {"NoPortal", "NoStill", "Cancelled", "NotTaken",
                                      "Refused",  "BadFile", "BadColor",  "NoAnswer"};
  if (!failure) return qstrdup("no failure");
  return qstrdup(names[static_cast<int>(*failure)]);
}

// Makes the request (start) and waits up to waitMs for its answer, and a while longer for a
// second one, which would be a fault. An answer before start returns is not counted, so it fails
// the count of one.
inline PortalOutcome waitForAnswer(ScreenPortal& portal, const std::function<void()>& start,
                                   int waitMs) {
  PortalOutcome outcome;
  bool returned = false;
  QObject context;
  QObject::connect(&portal, &ScreenPortal::offersRead, &context, [&](const PortalOffer& offer) {
    outcome.count += returned;
    outcome.offer = offer;
  });
  QObject::connect(&portal, &ScreenPortal::stillTaken, &context, [&](const QImage& still) {
    outcome.count += returned;
    outcome.still = still;
    outcome.pointerShown = portal.stillShowsPointer();
  });
  QObject::connect(&portal, &ScreenPortal::colorPicked, &context, [&](const QColor& color) {
    outcome.count += returned;
    outcome.color = color;
  });
  QObject::connect(&portal, &ScreenPortal::failed, &context,
                   [&](PortalFailure failure, const QString& detail) {
                     outcome.count += returned;
                     outcome.failure = failure;
                     outcome.detail = detail;
                   });
  start();
  returned = true;
  if (QTest::qWaitFor([&] { return outcome.count > 0; }, waitMs)) QTest::qWait(50);
  return outcome;
}
