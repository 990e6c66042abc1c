#pragma once
// A main window over fake services, with its settings file in a fresh temporary folder, and its
// controls found by name.

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "FakeDialogs.h"
#include "FakeScreen.h"
#include "FakeTrayIcon.h"
#include "FakeWindowLayer.h"
#include "NamedControls.h"
#include "app/MainWindow.h"

struct MainWindowFixture {
  // settings: the content of setting.ini before start-up; no file at all when null.
  explicit MainWindowFixture(const QByteArray& settings = {})
      : form(startWith(settings)), ui(*form) {}

  [[nodiscard]] QByteArray settingsBytes() const {
    QFile file(settingsFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir dir;
  QString settingsFile = dir.filePath(QStringLiteral("setting.ini"));
  FakeTrayIcon tray;
  FakeWindowLayer layer;
  FakeMessageBox messageBox;
  FakeClipboard clipboard;
  FakeShell shell;
  FakeDialogRunner dialogs;
  FakeScreen screen;
  std::unique_ptr<MainWindow> form;
  MainWindowControls ui;

 private:
  std::unique_ptr<MainWindow> startWith(const QByteArray& settings) {
    if (!settings.isNull()) {
      QFile file(settingsFile);
      if (file.open(QIODevice::WriteOnly)) file.write(settings);
    }
    return std::make_unique<MainWindow>(
        Services{tray, layer, messageBox, clipboard, shell, dialogs, &screen, nullptr},
        settingsFile);
  }
};
