// Runs a QtTest program for CTest and tells CTest what became of it, since a QtTest program exits
// 0 whether its cases passed or were skipped: the program's own failure where a case failed or it
// did not end normally; kSkipped, CTest's SKIP_RETURN_CODE, where it skipped a case and failed
// none, so that CTest shows it as skipped and never counts it as passed; 0 where every case ran
// and passed.
//
//   qttest_verdict PROGRAM [--except FUNCTION[:TAG]]... [ARGUMENT...]
//
// --except runs every case of PROGRAM but that function, or that row of it, which is registered
// as a test of its own: a case that may be skipped (as root, or without a locale) then leaves the
// other cases passed.

#include <sys/prctl.h>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSkipped = 77;
constexpr int kFailed = 1;

void forward(const QByteArray& bytes) {
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
  std::fflush(stdout);
}

// The cases to run in place of all: PROGRAM -datatags lists "Class function" or "Class function
// tag", one a line, in order.
QStringList casesBut(const QString& program, const QStringList& excepted, bool* ok) {
  QProcess lister;
  lister.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  lister.start(program, {u"-datatags"_s});
  *ok = lister.waitForFinished(60000) && lister.exitStatus() == QProcess::NormalExit &&
        lister.exitCode() == 0;
  QStringList cases;
  QStringList seen;
  QStringList known;  // every function and row, so that an excepted case that names none fails
  for (const QString& line : QString::fromUtf8(lister.readAllStandardOutput()).split(u'\n')) {
    const QStringList parts = line.split(u' ');
    if (parts.size() < 2) continue;
    const QString function = parts[1];
    const QString tag = parts.mid(2).join(u' ');
    const QString row = tag.isEmpty() ? function : function + u':' + tag;
    known << function << row;
    if (excepted.contains(function) || excepted.contains(row)) continue;
    // A function run whole where no row of it is excepted.
    const bool rowExcepted = std::any_of(excepted.cbegin(), excepted.cend(), [&](const QString& e) {
      return e.startsWith(function + u':');
    });
    const QString name = rowExcepted ? row : function;
    if (!seen.contains(name)) cases << name;
    seen << name;
  }
  for (const QString& e : excepted)
    if (!known.contains(e)) *ok = false;
  return cases;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qttest_verdict PROGRAM [--except CASE]... [ARGUMENT...]\n");
    return 2;
  }
  const QString program = QString::fromLocal8Bit(argv[1]);
  QStringList excepted;
  QStringList arguments;
  for (int i = 2; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (argument == u"--except"_s && i + 1 < argc)
      excepted << QString::fromLocal8Bit(argv[++i]);
    else
      arguments << argument;
  }
  if (!excepted.isEmpty()) {
    bool ok = false;
    const QStringList cases = casesBut(program, excepted, &ok);
    if (!ok || cases.isEmpty()) {
      std::fprintf(stderr, "qttest_verdict: cannot list the cases of %s\n", argv[1]);
      return kFailed;
    }
    arguments = cases + arguments;
  }

  QProcess test;
  test.setProcessChannelMode(QProcess::MergedChannels);
  // A test that CTest stops at its timeout takes the program with it.
  test.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  test.start(program, arguments);
  if (!test.waitForStarted(-1)) {
    std::fprintf(stderr, "qttest_verdict: %s does not start\n", argv[1]);
    return kFailed;
  }
  QByteArray said;
  while (test.state() != QProcess::NotRunning) {
    test.waitForReadyRead(-1);
    const QByteArray bytes = test.readAll();
    said += bytes;
    forward(bytes);
  }
  const QByteArray rest = test.readAll();
  said += rest;
  forward(rest);

  if (test.exitStatus() != QProcess::NormalExit) return kFailed;
  if (test.exitCode() != 0) return test.exitCode() == kSkipped ? kFailed : test.exitCode();
  static const QRegularExpression skipped(u"^Totals: .*\\b([1-9][0-9]*) skipped\\b"_s,
                                          QRegularExpression::MultilineOption);
  return skipped.match(QString::fromUtf8(said)).hasMatch() ? kSkipped : 0;
}
