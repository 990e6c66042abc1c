#pragma once
// The help commands: the help file and the update notes, opened from the current folder with the
// desktop's viewer, the support page in the browser, and the about box.

#include <QObject>

class MessageBox;
class QWidget;
class Shell;

class HelpCommands : public QObject {
  Q_OBJECT
 public:
  HelpCommands(Shell& shell, MessageBox& messageBox, QWidget* owner);

  void About();
  void News();
  void Supportting();
  void Guanyu();

 private:
  Shell& m_shell;
  MessageBox& m_messageBox;
  QWidget* m_owner;
};
