#pragma once
// A main window over fake services, with its settings file in a fresh temporary folder, and its
// controls found by name.

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "FakeDialogs.h"
#include "FakeLiveScreen.h"
#include "FakePortal.h"
#include "FakeScreen.h"
#include "FakeSources.h"
#include "FakeTrayIcon.h"
#include "FakeWindowLayer.h"
#include "NamedControls.h"
#include "app/MainWindow.h"

struct MainWindowFixture {
  // Where the screen is read live, or streamed by the desktop (Wayland) beside its stills.
  enum class Desktop { X11, Streamed };

  // settings: the content of setting.ini before start-up; no file at all when null.
  explicit MainWindowFixture(const QByteArray& settings = {}, Desktop desktop = Desktop::X11)
      : form(startWith(settings, desktop)), ui(*form) {}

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
  FakePortal portal;
  FakeLiveScreen live;
  std::unique_ptr<PickSources> sources;  // over the fakes above, for form
  std::unique_ptr<MainWindow> form;
  MainWindowControls ui;

 private:
  std::unique_ptr<MainWindow> startWith(const QByteArray& settings, Desktop desktop) {
    if (!settings.isNull()) {
      QFile file(settingsFile);
      if (file.open(QIODevice::WriteOnly)) file.write(settings);
    }
    if (desktop == Desktop::Streamed)
      sources = FakeSources{.streams = {&live}, .portal = &portal}.make();
    else
      sources = FakeSources{.screen = &screen}.make();
    return std::make_unique<MainWindow>(
        Services{tray, layer, messageBox, clipboard, shell, dialogs, *sources}, settingsFile);
  }
};
