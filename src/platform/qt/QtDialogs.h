#pragma once
// The desktop's dialogs and services over Qt: message boxes, the clipboard, the opener of files
// and addresses, and the colour and file dialogs that WindowDialogs runs. The dialogs are built by
// the Make functions below so tests can look at a configured dialog without anyone answering it.

#include <QFileDialog>
#include <QMessageBox>
#include <memory>

#include "platform/Dialogs.h"

// A modal box with an OK button only, no icon and the caption "Tintora". The text is shown as
// plain text; "\r\n" line breaks become line breaks.
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* owner, const QString& text);

// The same box with two buttons of the given texts: accept the default, reject the escape. Its
// text can be selected, for a command the user is told to run.
std::unique_ptr<QMessageBox> makeQuestionBox(QWidget* owner, const QString& text,
                                             const QString& accept, const QString& reject);

// Qt's own file dialog, so that name filters match without regard to letter case on every
// desktop. It starts in the request's folder, in the folder of the file it names (with that file
// selected), or in the home folder when the request names neither. Saving replaces an existing
// file without asking and adds no suffix to the name typed.
std::unique_ptr<QFileDialog> makeFileDialog(QWidget* owner, const FileDialogRequest& request,
                                            QFileDialog::AcceptMode mode);

class QtMessageBox : public MessageBox {
 public:
  void show(QWidget* owner, const QString& text) override;
  bool ask(QWidget* owner, const QString& text, const QString& accept,
           const QString& reject) override;
};

class QtClipboard : public Clipboard {
 public:
  void clear() override;
  void setText(const QString& text) override;
  [[nodiscard]] QString readText() const override;
};

class QtShell : public Shell {
 public:
  void open(const QUrl& target) override;
};

class QtDialogRunner : public DialogRunner {
 public:
  std::optional<QColor> pickColor(QWidget* owner, const QColor& initial,
                                  const QString& title) override;
  QString openFile(QWidget* owner, const FileDialogRequest& request) override;
  QString saveFile(QWidget* owner, const FileDialogRequest& request,
                   QString* chosenFilter) override;
  std::optional<QString> askText(QWidget* owner, const QString& title, const QString& label,
                                 const QString& initial) override;
};
