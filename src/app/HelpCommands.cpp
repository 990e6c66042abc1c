#include "app/HelpCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "platform/Dialogs.h"

using namespace Qt::StringLiterals;

HelpCommands::HelpCommands(Shell& shell, MessageBox& messageBox, QString installedHelp,
                           QWidget* owner, QString programFolder)
    : QObject(owner),
      m_shell(shell),
      m_messageBox(messageBox),
      m_folders{std::move(programFolder), std::move(installedHelp)},
      m_owner(owner) {
  m_folders.removeAll(QString());
  m_folders.removeDuplicates();
}

// Not the current folder, which need not be the program's: `make run` starts build/tintora from
// the source tree, and the desktop's menu starts an installed program in the home folder.
QString HelpCommands::defaultProgramFolder() {
  return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

std::optional<QUrl> HelpCommands::helpFile(const QString& name, const QString& translated) const {
  QStringList names{name};
  if (translated != name) names.prepend(translated);
  for (const QString& candidate : names)
    for (const QString& folder : m_folders) {
      const QFileInfo file(QDir(folder).absoluteFilePath(candidate));
      if (file.isFile()) return QUrl::fromLocalFile(file.absoluteFilePath());
    }
  return std::nullopt;
}

void HelpCommands::open(const QString& name, const QString& translated, const QString& missing) {
  if (const std::optional<QUrl> file = helpFile(name, translated)) {
    m_shell.open(*file);
    return;
  }
  QStringList folders;
  for (const QString& folder : m_folders) folders << QDir::toNativeSeparators(folder);
  m_messageBox.show(m_owner, missing.arg(translated, folders.join(u"\n"_s)));
}

void HelpCommands::openHelp() {
  //: The help file's name in this language, beside Readme.txt.
  open(u"Readme.txt"_s, tr("Readme.txt"), tr("找不到帮助文件 %1。已查找以下文件夹：\n%2"));
}

void HelpCommands::openUpdateNotes() {
  //: The update notes' name in this language, beside new.txt.
  open(u"new.txt"_s, tr("new.txt"), tr("找不到更新说明 %1。已查找以下文件夹：\n%2"));
}

// The program has no support site: the guide's last part, 技术支持, says what help there is and
// what a report of a fault should hold.
void HelpCommands::openSupport() {
  open(u"Readme.txt"_s, tr("Readme.txt"),
       tr("找不到帮助文件 %1，其中“技术支持”一节说明如何获得帮助。已查找以下文件夹：\n%2"));
}

void HelpCommands::showAbout() {
  m_messageBox.show(m_owner,
                    u"Tintora\r\n\r\n"_s + tr("版本号： %1").arg(QStringLiteral(TINTORA_VERSION)) +
                        u"\r\n\r\n"_s +
                        tr("版权所有 © 2026 Tintora 开发者。本程序按原样提供，不附带任何担保。"));
}
