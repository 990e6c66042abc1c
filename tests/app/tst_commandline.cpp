// The command line as a start reads it, before any display: what it does, what it asks the
// running instance for, and what it refuses.

#include <QTest>

#include "app/CommandLine.h"

using namespace Qt::StringLiterals;

using Action = CommandLine::Action;
using Request = CommandLine::Request;

class TestCommandLine : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void reads_data();
  void reads();
  void requestsCrossAsWords();
  void helpListsTheFormats();
};

void TestCommandLine::reads_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<Action>("action");
  QTest::addColumn<Request>("request");
  QTest::addColumn<QString>("error");  // a part of what standard error is told
  const auto row = [](const char* name, const QStringList& arguments, Action action,
                      Request request = Request::Show, const QString& error = {}) {
    QTest::newRow(name) << arguments << action << request << error;
  };
  row("nothing", {}, Action::Run);
  row("help", {u"--help"_s}, Action::Help);
  row("help, short, after a request", {u"--from-screen"_s, u"-h"_s}, Action::Help);
  row("version", {u"--version"_s}, Action::Version);
  row("version, short", {u"-v"_s}, Action::Version);
  row("from the screen", {u"--from-screen"_s}, Action::Run, Request::PickFromScreen);
  row("from a picture", {u"--from-picture"_s}, Action::Run, Request::PickFromPicture);
  row("the same request twice", {u"--from-screen"_s, u"--from-screen"_s}, Action::Run,
      Request::PickFromScreen);
  // Qt takes its own options off the command line; a session manager restarts with -session.
  row("Qt's options", {u"-session"_s, u"1a2b"_s, u"--platform"_s, u"xcb"_s, u"-reverse"_s},
      Action::Run);
  row("two requests", {u"--from-screen"_s, u"--from-picture"_s}, Action::Usage, Request::Show,
      u"只能选择一种取色方式"_s);
  row("unknown option", {u"--pick-fast"_s}, Action::Usage, Request::Show, u"“--pick-fast”"_s);
  row("a Qt option without its value", {u"-display"_s}, Action::Usage, Request::Show,
      u"“-display”缺少参数"_s);
  row("a file", {u"picture.jpg"_s}, Action::Usage, Request::Show, u"多余的参数“picture.jpg”"_s);
  row("a Qt name run into ours", {u"--platformx"_s}, Action::Usage, Request::Show, u"未知的选项"_s);
  row("pick", {u"--pick"_s}, Action::Pick);
  row("pick as rgb", {u"--pick"_s, u"--format"_s, u"rgb"_s}, Action::Pick);
  row("pick, format first, with =", {u"--format=oklch"_s, u"--pick"_s}, Action::Pick);
  row("an unknown format", {u"--pick"_s, u"--format"_s, u"cmyk"_s}, Action::Usage, Request::Show,
      u"未知的格式“cmyk”"_s);
  row("a format without its name", {u"--pick"_s, u"--format"_s}, Action::Usage, Request::Show,
      u"缺少参数"_s);
  row("a format without a pick", {u"--format"_s, u"hex"_s}, Action::Usage, Request::Show,
      u"只能与“--pick”一起使用"_s);
  row("a pick and a request", {u"--pick"_s, u"--from-screen"_s}, Action::Usage, Request::Show,
      u"不能与其他取色方式一起使用"_s);
}

void TestCommandLine::reads() {
  QFETCH(QStringList, arguments);
  QFETCH(Action, action);
  QFETCH(Request, request);
  QFETCH(QString, error);
  const CommandLine line = readCommandLine(arguments);
  QCOMPARE(line.action, action);
  if (action == Action::Run) QCOMPARE(line.request, request);
  if (action == Action::Pick) {
    const qsizetype asked = arguments.indexOf(u"--format"_s);
    const QString format = asked >= 0                                   ? arguments.value(asked + 1)
                           : arguments.first().startsWith(u"--format=") ? arguments.first().mid(9)
                                                                        : u"hex"_s;
    QCOMPARE(line.format, format);
  }
  QVERIFY2(line.error.contains(error), qPrintable(line.error));
  QCOMPARE(line.error.isEmpty(), error.isEmpty());
}

void TestCommandLine::requestsCrossAsWords() {
  for (const Request request : {Request::Show, Request::PickFromScreen, Request::PickFromPicture})
    QCOMPARE(requestOfWord(requestWord(request)), std::optional(request));
  QCOMPARE(requestOfWord(u"rm -rf"_s), std::nullopt);
}

// The formats fill their line to 80 columns, wide characters counting two and a separator hanging
// over, and go on under the descriptions.
void TestCommandLine::helpListsTheFormats() {
  QCOMPARE(helpText().section(u'\n', 7, 8),
           u"  --format 格式     --pick 打印的格式：hex（默认）、plain、rgb、hsl、oklch、lab、\n"
           u"                   code、dec"_s);
  QCOMPARE(pickFormats(), (QStringList{u"hex"_s, u"plain"_s, u"rgb"_s, u"hsl"_s, u"oklch"_s,
                                       u"lab"_s, u"code"_s, u"dec"_s}));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
