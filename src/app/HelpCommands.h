#pragma once
// The help commands: the guide and the update notes, opened with the desktop's viewer from
// beside the program or from where it is installed; the guide again for support, since its
// last section is the support there is; and the about box.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class MessageBox;
class QWidget;
class Shell;

class HelpCommands : public QObject {
  Q_OBJECT
 public:
  // installedHelp: the folder of the installed guide and update notes; programFolder: the
  // program's own, where a build or a portable copy keeps them.
  HelpCommands(Shell& shell, MessageBox& messageBox, QString installedHelp, QWidget* owner,
               QString programFolder = defaultProgramFolder());

  void openHelp();
  void openUpdateNotes();
  void openSupport();
  void showAbout();

  // The file to open for a name: in this language's name first ("Readme.en.txt"), then as
  // written; beside the program first, then installed. None where neither folder has either.
  [[nodiscard]] std::optional<QUrl> helpFile(const QString& name, const QString& translated) const;

 private:
  static QString defaultProgramFolder();
  void open(const QString& name, const QString& translated, const QString& missing);

  Shell& m_shell;
  MessageBox& m_messageBox;
  QStringList m_folders;
  QWidget* m_owner;
};
