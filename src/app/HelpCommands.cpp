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
// A translated name ("Readme.en.txt") serves where that file lies, here or installed; else the
// file as written.
QUrl HelpCommands::helpFile(const QString& name, const QString& translated) const {
  QStringList names{name};
  if (translated != name) names.prepend(translated);
  for (const QString& candidate : names) {
    const QString here = QDir::current().absoluteFilePath(candidate);
    const QString installed = m_installedHelp + u'/' + candidate;
    if (QFileInfo::exists(here)) return QUrl::fromLocalFile(here);
    if (QFileInfo::exists(installed)) return QUrl::fromLocalFile(installed);
  }
  return QUrl::fromLocalFile(QDir::current().absoluteFilePath(name));
}

void HelpCommands::openHelp() {
  //: The help file's name in this language, beside Readme.txt.
  m_shell.open(helpFile(u"Readme.txt"_s, tr("Readme.txt")));
}

void HelpCommands::openUpdateNotes() {
  //: The update notes' name in this language, beside new.txt.
  m_shell.open(helpFile(u"new.txt"_s, tr("new.txt")));
}

void HelpCommands::openSupport() {
  m_shell.open(QUrl(QStringLiteral(TINTORA_SUPPORT_URL)));
}

void HelpCommands::showAbout() {
  m_messageBox.show(m_owner,
                    u"Tintora\r\n\r\n"_s + tr("版本号： %1").arg(QStringLiteral(TINTORA_VERSION)) +
                        u"\r\n\r\n"_s +
                        tr("版权所有 © 2026 Tintora 开发者。本程序按原样提供，不附带任何担保。"));
}
