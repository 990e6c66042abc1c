#include <QApplication>
#include <QTranslator>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/Language.h"
#include "app/LonePick.h"
#include "app/MainWindow.h"
#include "app/Settings.h"
#include "app/WindowPlacement.h"
#include "platform/Instance.h"
#include "platform/QuitSignals.h"
#include "platform/Services.h"

namespace {

int print(std::FILE* stream, const QString& text, int status) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  return status;
}

// Under a C or POSIX locale Qt switches the character type to UTF-8, as the program wants, and
// newer Qt says so in four lines on standard error while the application is made. Standard error
// is the program's own (`tintora --bad 2>&1` shows the usage alone), so that notice is dropped
// until end(); every other message passes on, a failed switch's included.
class QuietLocaleSwitch {
 public:
  QuietLocaleSwitch() { s_previous = qInstallMessageHandler(&QuietLocaleSwitch::handle); }
  ~QuietLocaleSwitch() { end(); }
  QuietLocaleSwitch(const QuietLocaleSwitch&) = delete;
  QuietLocaleSwitch& operator=(const QuietLocaleSwitch&) = delete;
  void end() {
    if (m_ended) return;
    m_ended = true;
    qInstallMessageHandler(s_previous);
  }

 private:
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("Detected locale \""))) return;
    if (s_previous) s_previous(type, context, text);
  }
  static inline QtMessageHandler s_previous = nullptr;
  bool m_ended = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const TextLanguage language = systemTextLanguage();
  CommandLine line = readCommandLine(arguments);
  if (line.action != CommandLine::Action::Run && line.action != CommandLine::Action::Pick) {
    // The answer needs no display, but its texts need an application to be translated; the
    // line is read again for an error in the user's language.
    QuietLocaleSwitch quiet;
    QCoreApplication core(argc, argv);
    quiet.end();
    const std::unique_ptr<QTranslator> texts = installTexts(language);
    line = readCommandLine(arguments);
    switch (line.action) {
      case CommandLine::Action::Help:
        return print(stdout, helpText(), 0);
      case CommandLine::Action::Version:
        return print(stdout, versionText(QStringLiteral(TINTORA_VERSION)), 0);
      case CommandLine::Action::Usage:
        return print(stderr, line.error, 2);
      case CommandLine::Action::Run:
      case CommandLine::Action::Pick:
        break;
    }
  }

  // On a Wayland desktop with Xwayland, the window runs as an X11 one unless the user chose:
  // window managers keep X11 windows on top and show their tray icons, which Wayland offers no
  // client. QT_QPA_PLATFORM=wayland runs natively.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  // Qt draws through shared memory on X11 and then waits, at the next paint, for the server to
  // have read it: one round trip for each repaint. The windows here are small and repaint little
  // at a time (a caret, a changed field), which the socket carries more cheaply. Not on Xwayland:
  // there the picker paints a still of the whole desktop, which shared memory carries far faster.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_XCB_NO_MITSHM", "1");
  QuietLocaleSwitch quiet;
  QApplication app(argc, argv);
  quiet.end();
  QApplication::setApplicationName(QStringLiteral("Tintora"));
  // The desktop entry's name, which native Wayland windows carry as their app id, so that the
  // desktop shows them with the entry's icon and name.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
  // The window may be hidden in the tray; the program ends with the main window's close sequence.
  QApplication::setQuitOnLastWindowClosed(false);
  const std::unique_ptr<QTranslator> texts = installTexts(language);
  // A pick from the command line runs alone, beside a running instance or not.
  if (line.action == CommandLine::Action::Pick) {
    DesktopServices desktop;
    return runLonePick(desktop.services(), line.format);
  }
  // One instance a desktop session, which a later start only asks to show itself.
  const std::unique_ptr<Instance> instance = claimInstance(requestWord(line.request));
  if (!instance) return 0;

  DesktopServices desktop;
  MainWindow form(desktop.services(), settingsFilePath());
  QObject::connect(&form, &MainWindow::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  QuitSignals quitSignals;
  QObject::connect(&quitSignals, &QuitSignals::received, &form, &MainWindow::closeOnSignal);

  QObject::connect(instance.get(), &Instance::asked, &form, [&form](const QString& word) {
    if (const std::optional<CommandLine::Request> request = requestOfWord(word))
      form.answer(*request);
  });

  showCentred(form);
  if (line.request != CommandLine::Request::Show) form.answer(line.request);
  return app.exec();
}
