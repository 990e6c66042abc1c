#include "app/LonePick.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "color/ColorForms.h"
#include "color/CurrentColor.h"
#include "platform/Services.h"
#include "platform/WindowLayer.h"
#include "screen/ScreenPick.h"

using namespace Qt::StringLiterals;

namespace {

// The picker's own layer as it is; the fields' hidden host has no place to leave or come back to.
class HostLayer : public WindowLayer {
 public:
  explicit HostLayer(WindowLayer& real) : m_real(real) {}
  void setTopmost(QWidget& window, bool on) override { m_real.setTopmost(window, on); }
  [[nodiscard]] bool canKeepOnTop() const override { return m_real.canKeepOnTop(); }
  void leaveForPick(QWidget&) override {}
  void returnFromPick(QWidget&) override {}

 private:
  WindowLayer& m_real;
};

}  // namespace

QString lonePickText(const QString& format, int red, int green, int blue) {
  const ColorValue color = colorValueOf(red, green, blue);
  for (const ColorForm& form : colorForms())
    if (form.formatName && format == QStringView(form.formatName)) return form.text(color);
  return webHexText(color);
}

int runLonePick(const Services& real, const QString& format) {
  // The current colour that the picker hands its pick to, as the main window's would be; the
  // host is never shown.
  QWidget host;
  host.setWindowTitle(u"Tintora"_s);
  CurrentColor current;

  HostLayer layer(real.windowLayer);
  const Services services{real.tray,  layer,        real.messageBox,  real.clipboard,
                          real.shell, real.dialogs, real.pickSources, real.globalKeys};
  ScreenPick pick(services, current, host);
  pick.setPickOnce(true);
  std::optional<ColorValue> taken;
  QObject::connect(&pick, &ScreenPick::picked, [&taken](ColorValue color) { taken = color; });

  QEventLoop loop;
  QObject::connect(&pick, &ScreenPick::ended, &loop, &QEventLoop::quit);
  // A pick that could not start, or failed before it showed anything, ends without ended(): its
  // message has been answered once no dialog is up and nothing of the pick runs.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &loop, [&pick, &loop] {
    if (!pick.isRunning() && !QApplication::activeModalWidget()) loop.quit();
  });
  watch.start(100);
  pick.start();
  if (pick.isRunning()) loop.exec();
  pick.close();
  if (!taken) return 1;
  const QString text =
      lonePickText(format, redOfValue(*taken), greenOfValue(*taken), blueOfValue(*taken)) + u'\n';
  std::fputs(text.toLocal8Bit().constData(), stdout);
  std::fflush(stdout);
  return 0;
}
