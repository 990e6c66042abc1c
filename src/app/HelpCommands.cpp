#include "app/HelpCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#include "platform/Dialogs.h"

using namespace Qt::StringLiterals;

HelpCommands::HelpCommands(Shell& shell, MessageBox& messageBox, QString installedHelp,
                           QWidget* owner)
    : QObject(owner),
      m_shell(shell),
      m_messageBox(messageBox),
      m_installedHelp(std::move(installedHelp)),
      m_owner(owner) {}

// The file in the current folder, which need not be the program's; an installed program started
// from the desktop's menu runs in the home folder, so the installed copy serves when the current
// folder has none.
QUrl HelpCommands::helpFile(const QString& name) const {
  const QString here = QDir::current().absoluteFilePath(name);
  const QString installed = m_installedHelp + u'/' + name;
  return QUrl::fromLocalFile(!QFileInfo::exists(here) && QFileInfo::exists(installed) ? installed
                                                                                      : here);
}

void HelpCommands::openHelp() {
  m_shell.open(helpFile(u"Readme.txt"_s));
}

void HelpCommands::openUpdateNotes() {
  m_shell.open(helpFile(u"new.txt"_s));
}

void HelpCommands::openSupport() {
  m_shell.open(QUrl(QStringLiteral(TINTORA_SUPPORT_URL)));
}

void HelpCommands::showAbout() {
  m_messageBox.show(m_owner,
                    u"Tintora\r\n\r\n版本号： " TINTORA_VERSION u"\r\n\r\n"
                    u"版权所有 © 2026 Tintora 开发者。本程序按原样提供，不附带任何担保。"_s);
}
