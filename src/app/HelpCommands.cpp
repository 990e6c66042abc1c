#include "HelpCommands.h"

#include <QDir>
#include <QUrl>
#include <QWidget>

#include "Dialogs.h"

using namespace Qt::StringLiterals;

HelpCommands::HelpCommands(Shell& shell, MessageBox& messageBox, QWidget* owner)
    : QObject(owner), m_shell(shell), m_messageBox(messageBox), m_owner(owner) {}

// Both files are looked for in the current folder, which need not be the program's.
void HelpCommands::About() {
  m_shell.Open(QUrl::fromLocalFile(QDir::current().absoluteFilePath(u"Readme.txt"_s)));
}

void HelpCommands::News() {
  m_shell.Open(QUrl::fromLocalFile(QDir::current().absoluteFilePath(u"new.txt"_s)));
}

void HelpCommands::Supportting() {
  m_shell.Open(QUrl(QStringLiteral(TINTORA_SUPPORT_URL)));
}

void HelpCommands::Guanyu() {
  m_messageBox.Show(m_owner,
                    u"Tintora\r\n\r\n版本号： 4.0\r\n\r\n"
                    u"版权所有 © 2026 Tintora 开发者。本程序按原样提供，不附带任何担保。"_s);
}
