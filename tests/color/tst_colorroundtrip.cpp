#include <QTest>
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <mutex>
#include <thread>
#include <vector>

#include "color/ColorForms.h"
#include "color/ColorSpaces.h"
#include "color/CssColorReader.h"

using namespace Qt::StringLiterals;

// Every one of the 16,777,216 colours, written in each numeric form and read back, is the same
// colour: the forms' decimals are enough. CSS's forms are read by the CSS reader; hsv() and
// cmyk(), which no CSS reader knows, by their numbers through the inverse conversions. The
// colours are shared among threads so that a sanitizer build runs this too.

namespace {

constexpr int kColorCount = 1 << 24;

// The first count numbers of a form's text in order, units and punctuation skipped; false when
// there are fewer.
bool readNumbers(const QString& text, double* numbers, int count) {
  char bytes[64];
  const qsizetype size = std::min<qsizetype>(text.size(), sizeof bytes);
  for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>(text.utf16()[i]);
  const char* p = bytes;
  const char* end = bytes + size;
  int found = 0;
  while (p < end && found < count) {
    if ((*p >= '0' && *p <= '9') || *p == '-')
      p = std::from_chars(p, end, numbers[found++]).ptr;
    else
      ++p;
  }
  return found == count;
}

std::optional<ColorValue> readBackHsv(const QString& text) {
  ColorTriple hsv;
  if (!readNumbers(text, hsv.data(), 3)) return std::nullopt;
  return srgbColorValue(encodedSrgbOfHsv(hsv));
}

std::optional<ColorValue> readBackCmyk(const QString& text) {
  std::array<double, 4> cmyk;
  if (!readNumbers(text, cmyk.data(), 4)) return std::nullopt;
  return srgbColorValue(encodedSrgbOfCmyk(cmyk));
}

struct Form {
  QString (*write)(ColorValue);
  std::optional<ColorValue> (*read)(const QString&);
};

std::optional<ColorValue> readCss(const QString& text) {
  return readCssColor(text);
}

}  // namespace

Q_DECLARE_METATYPE(Form)

class TestColorRoundTrip : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void everyColorReadsBack_data();
  void everyColorReadsBack();
};

void TestColorRoundTrip::everyColorReadsBack_data() {
  QTest::addColumn<Form>("form");
  QTest::newRow("hsl") << Form{hslText, readCss};
  QTest::newRow("oklch") << Form{oklchText, readCss};
  QTest::newRow("lab") << Form{labText, readCss};
  QTest::newRow("hsv") << Form{hsvText, readBackHsv};
  QTest::newRow("cmyk") << Form{cmykText, readBackCmyk};
}

void TestColorRoundTrip::everyColorReadsBack() {
  QFETCH(Form, form);
  const int threads = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
  std::atomic<long> failures{0};
  std::mutex firstLock;
  QString first;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      long failed = 0;
      for (int code = t; code < kColorCount; code += threads) {
        const ColorValue color = colorValueOf(ColorCode(code));
        const QString text = form.write(color);
        const std::optional<ColorValue> back = form.read(text);
        if (back == color) continue;
        if (failed++ == 0) {
          const std::lock_guard lock(firstLock);
          if (first.isEmpty())
            first = u"%1 as %2 reads back as %3"_s.arg(webHexText(color), text,
                                                       back ? webHexText(*back) : u"nothing"_s);
        }
      }
      failures += failed;
    });
  for (std::thread& worker : workers) worker.join();
  QVERIFY2(failures == 0, qPrintable(QString::number(failures.load()) + u" colours; "_s + first));
}

QTEST_GUILESS_MAIN(TestColorRoundTrip)
#include "tst_colorroundtrip.moc"
