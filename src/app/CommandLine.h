#pragma once
// The program's command line, read before anything needs a display: --help and --version answer
// on standard output and end the program, anything unknown is a usage error. Qt's own options
// (-platform, -display, -session, ...) pass through to Qt.

#include <QString>
#include <QStringList>
#include <optional>

struct CommandLine {
  enum class Action { Run, Help, Version, Usage, Pick };
  // What the running instance is asked for, by this start or by a later one.
  enum class Request { Show, PickFromScreen, PickFromPicture };

  Action action = Action::Run;
  Request request = Request::Show;
  QString error;   // for Usage: what was wrong, for standard error
  QString format;  // for Pick: one of pickFormats(), "hex" unless asked
};

// arguments: as given, without the program's name.
[[nodiscard]] CommandLine readCommandLine(const QStringList& arguments);

[[nodiscard]] QString helpText();
// The forms that --pick prints: hex (#123456), plain (123456), rgb, hsl, oklch, lab, code
// (0x123456), dec (1193046).
[[nodiscard]] QStringList pickFormats();
[[nodiscard]] QString versionText(const QString& version);

// A request as it crosses to the running instance, and back; nothing for an unknown word.
[[nodiscard]] QString requestWord(CommandLine::Request request);
[[nodiscard]] std::optional<CommandLine::Request> requestOfWord(const QString& word);
