// The key tap latch on scripted event sequences, as the picker's polls would meet them.

#include <optional>

#include <QTest>

#include "platform/KeyTapLatch.h"

using namespace Qt::StringLiterals;

class TestKeyTapLatch : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void polls_data();
  void polls();
};

namespace {

// One step of a script: "Ed10" presses Esc at 10 ms, "Eu30" releases it, "Ep100=1" polls Esc at
// 100 ms with the key map showing it up and expects it down, "Fh200=1" polls F2 with the key map
// showing it held. E is Esc, F is F2, A is the letter A. A release's time only keeps the script in
// order.
struct Step {
  Qt::Key key = Qt::Key_Escape;
  char action = 0;
  std::int64_t atMs = 0;
  bool expected = false;
};

std::optional<Step> ParseStep(QStringView token) {
  if (token.size() < 3) return std::nullopt;
  Step step;
  if (token[0] == u'E') {
    step.key = Qt::Key_Escape;
  } else if (token[0] == u'F') {
    step.key = Qt::Key_F2;
  } else if (token[0] == u'A') {
    step.key = Qt::Key_A;
  } else {
    return std::nullopt;
  }
  step.action = token[1].toLatin1();
  const bool poll = step.action == 'p' || step.action == 'h';
  if (!poll && step.action != 'd' && step.action != 'u') return std::nullopt;

  QStringView time = token.sliced(2);
  if (poll) {
    if (time.size() < 3 || time[time.size() - 2] != u'=') return std::nullopt;
    const QChar answer = time.back();
    if (answer != u'0' && answer != u'1') return std::nullopt;
    step.expected = answer == u'1';
    time.chop(2);
  }
  bool ok = false;
  step.atMs = time.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return step;
}

// The script's steps, or nothing when a token is malformed.
std::optional<QList<Step>> ParseScript(const QString& script) {
  QList<Step> steps;
  for (QStringView token : QStringView(script).split(u' ', Qt::SkipEmptyParts)) {
    const std::optional<Step> step = ParseStep(token);
    if (!step) return std::nullopt;
    steps << *step;
  }
  return steps;
}

}  // namespace

void TestKeyTapLatch::polls_data() {
  QTest::addColumn<QString>("script");

  QTest::newRow("tap between polls is down at the next poll, once")
      << u"Ep0=0 Ed10 Eu30 Ep100=1 Ep200=0"_s;
  QTest::newRow("no events: the key map decides") << u"Ep0=0 Eh100=1 Eh200=1 Ep300=0"_s;
  QTest::newRow("F2 held 350 ms over three polls") << u"Fp0=0 Fd30 Fh100=1 Fh200=1 Fh300=1 Fu380 "
                                                      u"Fp400=0 Fp500=0"_s;
  QTest::newRow("F2 held 350 ms over four polls")
      << u"Fp0=0 Fd90 Fh100=1 Fh200=1 Fh300=1 Fh400=1 Fu440 Fp500=0 Fp600=0"_s;
  QTest::newRow("a press seen held is no tap when it ends") << u"Fp0=0 Fd20 Fh100=1 Fu120 "
                                                               u"Fp200=0"_s;
  QTest::newRow("press, release, press, held at the poll")
      << u"Fp0=0 Fd10 Fu30 Fd60 Fh100=1 Fh200=1 Fu250 Fp300=0"_s;
  QTest::newRow("two taps in one interval are one down") << u"Ed10 Eu20 Ed40 Eu60 Ep100=1 "
                                                            u"Ep200=0"_s;
  QTest::newRow("repeated presses are one press") << u"Ed10 Ed20 Ed30 Eu40 Ep100=1 Ep200=0"_s;
  QTest::newRow("repeated presses of a key held across a poll are no tap")
      << u"Ed10 Eh100=1 Ed150 Ed180 Eu190 Ep200=0"_s;
  QTest::newRow("release without its press is ignored") << u"Ep0=0 Eu50 Ep100=0 Ep200=0"_s;
  QTest::newRow("release of a press held across a poll")
      << u"Eh100=1 Ed105 Eu150 Ep200=0 Ep300=0"_s;
  QTest::newRow("release still on its way when the key map shows the key up")
      << u"Ep0=0 Ed10 Ep100=1 Eu110 Ep200=0"_s;
  QTest::newRow("a tap after a key map ahead of its events counts")
      << u"Eh100=1 Ep200=0 Ed210 Eu230 Ep300=1"_s;
  QTest::newRow("Esc tap waits while only F2 is asked")
      << u"Ep0=0 Fd10 Ed20 Eu40 Fh100=1 Fh200=1 Fu250 Fp300=0 Ep300=1 Fp400=0 Ep400=0"_s;
  QTest::newRow("a tap of one key is none of the other") << u"Fd10 Fu30 Ep100=0 Fp100=1 "
                                                            u"Fp200=0"_s;
  QTest::newRow("a key first met while others are down keeps apart from them")
      << u"Ed10 Fd20 Ad30 Eu40 Au50 Fh100=1 Ep100=1 Ap100=1 Fu150 Fp200=0 Ep200=0 Ap200=0"_s;
  QTest::newRow("tap just within its lifetime") << u"Ed10 Eu40 Ep1010=1"_s;
  QTest::newRow("stale tap is dropped") << u"Ed10 Eu40 Ep1011=0 Ep1100=0"_s;
  QTest::newRow("long hold while the key is not asked is no tap")
      << u"Ep0=0 Ed10 Eu1500 Ep1600=0"_s;
  QTest::newRow("stale tap is dropped even when the key map shows it held")
      << u"Ed10 Eu40 Eh2000=1 Ep2100=0"_s;
}

void TestKeyTapLatch::polls() {
  QFETCH(QString, script);
  const std::optional<QList<Step>> steps = ParseScript(script);
  QVERIFY2(steps, "malformed script");

  KeyTapLatch latch;
  for (qsizetype i = 0; i < steps->size(); ++i) {
    const Step& step = (*steps)[i];
    switch (step.action) {
      case 'd':
        latch.press(step.key, step.atMs);
        break;
      case 'u':
        latch.release(step.key);
        break;
      default:
        const bool down = latch.isDown(step.key, step.action == 'h', step.atMs);
        QVERIFY2(down == step.expected, qPrintable(u"step %1 of \"%2\""_s.arg(i + 1).arg(script)));
    }
  }
}

QTEST_APPLESS_MAIN(TestKeyTapLatch)
#include "tst_keytaplatch.moc"
