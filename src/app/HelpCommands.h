#pragma once
// The help commands: the help file and the update notes, opened from the current folder with the
// desktop's viewer, the support page in the browser, and the about box.

#include <QObject>
#include <QUrl>

class MessageBox;
class QWidget;
class Shell;

class HelpCommands : public QObject {
  Q_OBJECT
 public:
  // installedHelp: the folder of the installed help file and update notes.
  HelpCommands(Shell& shell, MessageBox& messageBox, QString installedHelp, QWidget* owner);

  void openHelp();
  void openUpdateNotes();
  void openSupport();
  void showAbout();

 private:
  [[nodiscard]] QUrl helpFile(const QString& name, const QString& translated) const;

  Shell& m_shell;
  MessageBox& m_messageBox;
  QString m_installedHelp;
  QWidget* m_owner;
};
