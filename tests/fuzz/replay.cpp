// Replays a fuzzer's seed corpus and every input it ever crashed on, as an ordinary test: the
// same entry point that the fuzzer drives, one data row per file.

#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

class Replay : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void inputs_data();
  void inputs();
};

void Replay::inputs_data() {
  QTest::addColumn<QString>("path");
  for (const QString& folder : {QStringLiteral(FUZZ_CORPUS), QStringLiteral(FUZZ_REGRESSIONS)}) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
      if (name != u"README")
        QTest::newRow(qPrintable(dir.dirName() + u'/' + name)) << dir.filePath(name);
  }
}

void Replay::inputs() {
  QFETCH(QString, path);
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // A failed property aborts, which fails the test with the input's name in the log.
  QCOMPARE(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                  static_cast<std::size_t>(bytes.size())),
           0);
}

int main(int argc, char* argv[]) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  Replay replay;
  return QTest::qExec(&replay, argc, argv);
}

#include "replay.moc"
