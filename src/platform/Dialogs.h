#pragma once
// The desktop's modal dialogs and the services around them: message boxes, the clipboard, the
// opener of files and addresses, and the colour and file dialogs underneath WindowDialogs. Windows
// take them through Services, so tests script every answer and nothing waits for a person.

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;
class QUrl;

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // A modal box with an OK button only, no icon and the caption "Tintora".
  virtual void show(QWidget* owner, const QString& text) = 0;
  // The same box with two buttons, which it names: accept is the default (Return), reject the
  // one Esc presses. True when the user chose accept; closing the box in any other way rejects.
  virtual bool ask(QWidget* owner, const QString& text, const QString& accept,
                   const QString& reject) = 0;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void clear() = 0;
  virtual void setText(const QString& text) = 0;
  // The text the clipboard holds, empty when it holds none.
  [[nodiscard]] virtual QString readText() const = 0;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens a file or an address with the program the desktop associates with it. Failures are
  // the desktop's to report.
  virtual void open(const QUrl& target) = 0;
};

// What a file dialog is asked with. Filters are Qt's "Description (*.a *.b)" entries; patterns
// match without regard to letter case.
struct FileDialogRequest {
  QString title;
  QString directory;
  QString fileName;
  QStringList filters;
};

class DialogRunner {
 public:
  virtual ~DialogRunner() = default;
  // The chosen colour, or nothing when the dialog was cancelled.
  virtual std::optional<QColor> pickColor(QWidget* owner, const QColor& initial,
                                          const QString& title) = 0;
  // The chosen file's full path, or an empty text when the dialog was cancelled.
  virtual QString openFile(QWidget* owner, const FileDialogRequest& request) = 0;
  // The same for saving; an existing file is replaced without asking. chosenFilter, when given,
  // receives the filter left chosen in the dialog, one of request.filters.
  virtual QString saveFile(QWidget* owner, const FileDialogRequest& request,
                           QString* chosenFilter) = 0;
  // One line of text, starting from initial, under a label; nothing when cancelled.
  virtual std::optional<QString> askText(QWidget* owner, const QString& title, const QString& label,
                                         const QString& initial) = 0;
};
