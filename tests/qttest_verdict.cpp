// Runs a QtTest program for CTest and tells CTest what became of it, since a QtTest program exits
// 0 whether its cases passed or were skipped: the program's own failure where a case failed or it
// did not end normally; kSkipped, CTest's SKIP_RETURN_CODE, where it skipped a case and failed
// none, so that CTest shows it as skipped and never counts it as passed; 0 where every case ran
// and passed.
//
//   qttest_verdict [--as-user] PROGRAM [--except FUNCTION[:TAG]]... [ARGUMENT...]
//
// --except runs every case of PROGRAM but that function, or that row of it, which is registered
// as a test of its own: a case that may be skipped (as root, or without a locale) then leaves the
// other cases passed. --as-user runs PROGRAM as the unprivileged user nobody where it is started
// as root, with a home of its own, so that a case about files it may not write (which root
// writes all the same) is run rather than skipped; where nobody cannot reach PROGRAM, it runs as
// root, and skips.

#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSkipped = 77;
constexpr int kFailed = 1;
constexpr uid_t kNobody = 65534;  // nobody, and nogroup, on Debian

// Whether nobody may run the program: every folder on its way searchable by others, the file
// executable by them.
bool othersMayRun(const QString& program) {
  QFileInfo info(QFileInfo(program).absoluteFilePath());
  if (!(info.permissions() & QFile::ExeOther)) return false;
  for (QDir dir = info.dir(); !dir.isRoot(); dir.cdUp())
    if (!(QFileInfo(dir.absolutePath()).permissions() & QFile::ExeOther)) return false;
  return true;
}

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
  int first = 1;
  const bool asUser = argc > 1 && argv[1] == std::string_view("--as-user");
  if (asUser) ++first;
  if (argc < first + 1) {
    std::fprintf(stderr,
                 "usage: qttest_verdict [--as-user] PROGRAM [--except CASE]... [ARGUMENT...]\n");
    return 2;
  }
  const QString program = QString::fromLocal8Bit(argv[first]);
  QStringList excepted;
  QStringList arguments;
  for (int i = first + 1; i < argc; ++i) {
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
      std::fprintf(stderr, "qttest_verdict: cannot list the cases of %s\n", argv[first]);
      return kFailed;
    }
    arguments = cases + arguments;
  }

  QProcess test;
  test.setProcessChannelMode(QProcess::MergedChannels);
  const bool dropRoot = asUser && ::geteuid() == 0 && othersMayRun(program);
  QTemporaryDir home;
  if (dropRoot) {
    if (!home.isValid() || ::chown(QFile::encodeName(home.path()).constData(), kNobody, kNobody)) {
      std::fprintf(stderr, "qttest_verdict: no home for nobody\n");
      return kFailed;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home.path());
    for (const char* own :
         {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
      environment.remove(QString::fromLatin1(own));
    test.setProcessEnvironment(environment);
    test.setWorkingDirectory(home.path());
  }
  // A test that CTest stops at its timeout takes the program with it.
  test.setChildProcessModifier([dropRoot] {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (dropRoot && (::setgroups(0, nullptr) || ::setgid(kNobody) || ::setuid(kNobody)))
      ::_exit(kFailed);
  });
  test.start(QFileInfo(program).absoluteFilePath(), arguments);
  if (!test.waitForStarted(-1)) {
    std::fprintf(stderr, "qttest_verdict: %s does not start\n", argv[first]);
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
