#pragma once
// Scripted message boxes, clipboard, opener and dialogs: each records what it was asked and
// answers what the test queued.

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QUrl>

#include <functional>

#include "platform/Dialogs.h"

class FakeMessageBox : public MessageBox {
 public:
  void show(QWidget*, const QString& text) override { texts << text; }
  // Records the text and the two buttons; answers from the queue, else rejects.
  bool ask(QWidget*, const QString& text, const QString& accept, const QString& reject) override {
    texts << text;
    buttons << QStringList{accept, reject};
    return !answers.isEmpty() && answers.dequeue();
  }
  QStringList texts;
  QList<QStringList> buttons;
  QQueue<bool> answers;
};

class FakeClipboard : public Clipboard {
 public:
  void clear() override { text.clear(), calls << QStringLiteral("clear"); }
  void setText(const QString& t) override { text = t, calls << QStringLiteral("set"); }
  QString readText() const override { return text; }
  QString text = QStringLiteral("old clipboard text");
  QStringList calls;
};

class FakeShell : public Shell {
 public:
  void open(const QUrl& target) override { opened << target; }
  QList<QUrl> opened;
};

class FakeDialogRunner : public DialogRunner {
 public:
  std::optional<QColor> pickColor(QWidget*, const QColor& initial, const QString& title) override {
    colorRequests << qMakePair(initial, title);
    return colors.isEmpty() ? std::nullopt : colors.dequeue();
  }
  QString openFile(QWidget*, const FileDialogRequest& request) override {
    fileRequests << request;
    return files.isEmpty() ? QString() : files.dequeue();
  }
  QString saveFile(QWidget*, const FileDialogRequest& request, QString* chosenFilter) override {
    fileRequests << request;
    if (whileOpen) whileOpen();
    const int chosen = filterChoices.isEmpty() ? 0 : filterChoices.dequeue();
    if (chosenFilter) *chosenFilter = request.filters.value(chosen);
    return files.isEmpty() ? QString() : files.dequeue();
  }

  std::optional<QString> askText(QWidget*, const QString& title, const QString& label,
                                 const QString& initial) override {
    textRequests << QStringList{title, label, initial};
    return texts.isEmpty() ? std::nullopt : texts.dequeue();
  }

  QQueue<std::optional<QString>> texts;  // nothing: the dialog is cancelled
  QList<QStringList> textRequests;       // title, label, initial text
  QQueue<std::optional<QColor>> colors;  // nothing: the dialog is cancelled
  QQueue<QString> files;                 // an empty name: the dialog is cancelled
  QQueue<int> filterChoices;             // the save dialog's filter left chosen; none: the first
  std::function<void()> whileOpen;       // what happens while a save dialog is open
  QList<QPair<QColor, QString>> colorRequests;
  QList<FileDialogRequest> fileRequests;
};
