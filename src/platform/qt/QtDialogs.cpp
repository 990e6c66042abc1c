#include "platform/qt/QtDialogs.h"

#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Runs the dialog modally and reads what it was given, or nothing for a cancel. The program may
// close while the dialog runs (SIGTERM), and the window that owns the dialog may then be deleted
// inside the dialog's own event loop, taking the dialog along: that too counts as a cancel.
template <typename Dialog, typename Read>
auto runModal(std::unique_ptr<Dialog> made, Read read) -> decltype(read(*made)) {
  const QPointer<Dialog> dialog = made.release();
  const bool accepted = dialog->exec() == QDialog::Accepted;
  const std::unique_ptr<Dialog> owned(dialog.data());
  if (!owned || !accepted) return {};
  return read(*owned);
}

QString runFileDialog(QWidget* owner, const FileDialogRequest& request,
                      QFileDialog::AcceptMode mode, QString* chosenFilter = nullptr) {
  return runModal(makeFileDialog(owner, request, mode), [chosenFilter](QFileDialog& dialog) {
    if (chosenFilter) *chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().value(0);
  });
}

}  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* owner, const QString& text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, u"Tintora"_s, QString(),
                                           QMessageBox::Ok, owner);
  // Texts come with "\r\n" breaks; a lone '\r' would show as a stray glyph in a label.
  QString shown = text;
  shown.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
  // Automatic detection would render a text that merely looks like markup as rich text.
  box->setTextFormat(Qt::PlainText);
  box->setText(shown);
  return box;
}

std::unique_ptr<QMessageBox> makeQuestionBox(QWidget* owner, const QString& text,
                                             const QString& accept, const QString& reject) {
  auto box = makeMessageBox(owner, text);
  box->setStandardButtons(QMessageBox::NoButton);
  QPushButton* yes = box->addButton(accept, QMessageBox::AcceptRole);
  QPushButton* no = box->addButton(reject, QMessageBox::RejectRole);
  box->setDefaultButton(yes);
  box->setEscapeButton(no);
  box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return box;
}

std::unique_ptr<QFileDialog> makeFileDialog(QWidget* owner, const FileDialogRequest& request,
                                            QFileDialog::AcceptMode mode) {
  auto dialog = std::make_unique<QFileDialog>(owner, request.title);
  // Native dialogs match patterns as the desktop pleases, often with case; ours must not.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(mode);
  if (mode == QFileDialog::AcceptSave) {
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setDefaultSuffix(QString());
  } else {
    dialog->setFileMode(QFileDialog::ExistingFile);
  }
  // The file list matches patterns with case when the filter says so; whatever Qt starts the
  // dialog with, ours must not.
  dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
  if (!request.filters.isEmpty()) dialog->setNameFilters(request.filters);

  const QFileInfo start(request.directory);
  if (!request.directory.isEmpty() && start.isDir()) {
    dialog->setDirectory(start.absoluteFilePath());
  } else if (!request.directory.isEmpty() && start.isFile()) {
    dialog->setDirectory(start.absolutePath());
    dialog->selectFile(start.absoluteFilePath());
  } else {
    dialog->setDirectory(QDir::homePath());
  }
  if (!request.fileName.isEmpty()) dialog->selectFile(request.fileName);
  return dialog;
}

void QtMessageBox::show(QWidget* owner, const QString& text) {
  runModal(makeMessageBox(owner, text), [](QMessageBox&) { return 0; });
}

bool QtMessageBox::ask(QWidget* owner, const QString& text, const QString& accept,
                       const QString& reject) {
  // As runModal: the box may be deleted with its owner inside its own event loop.
  const QPointer<QMessageBox> box = makeQuestionBox(owner, text, accept, reject).release();
  box->exec();
  const std::unique_ptr<QMessageBox> owned(box.data());
  return owned && owned->clickedButton() == owned->defaultButton();
}

void QtClipboard::clear() {
  QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

void QtClipboard::setText(const QString& text) {
  QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

QString QtClipboard::readText() const {
  return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

void QtShell::open(const QUrl& target) {
  QDesktopServices::openUrl(target);
}

std::optional<QColor> QtDialogRunner::pickColor(QWidget* owner, const QColor& initial,
                                                const QString& title) {
  auto dialog = std::make_unique<QColorDialog>(initial, owner);
  // An empty title keeps Qt's own caption rather than an untitled window.
  if (!title.isEmpty()) dialog->setWindowTitle(title);
  return runModal(std::move(dialog),
                  [](QColorDialog& d) { return std::optional<QColor>(d.selectedColor()); });
}

QString QtDialogRunner::openFile(QWidget* owner, const FileDialogRequest& request) {
  return runFileDialog(owner, request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtDialogRunner::askText(QWidget* owner, const QString& title,
                                               const QString& label, const QString& initial) {
  auto dialog = std::make_unique<QInputDialog>(owner);
  dialog->setWindowTitle(title);
  dialog->setLabelText(label);
  dialog->setTextValue(initial);
  return runModal(std::move(dialog),
                  [](QInputDialog& d) { return std::optional<QString>(d.textValue()); });
}

QString QtDialogRunner::saveFile(QWidget* owner, const FileDialogRequest& request,
                                 QString* chosenFilter) {
  return runFileDialog(owner, request, QFileDialog::AcceptSave, chosenFilter);
}
