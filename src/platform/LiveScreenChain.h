#pragma once
// Live screens in the order the desktop is best read by, as one: open() opens the first that has
// not failed for good, and one that fails while opening gives way to the next, so that only the
// last one's failure is told (with every one's reason in its detail). Failed for good are those
// that would meet the same answer again: no such source, or a refusal. Once one is open, the
// readings are its own, and its stop is the chain's.

#include <QPointer>
#include <QWindow>
#include <memory>
#include <vector>

#include "platform/LiveScreen.h"

class LiveScreenChain : public LiveScreen {
  Q_OBJECT
 public:
  explicit LiveScreenChain(std::vector<std::unique_ptr<LiveScreen>> screens,
                           QObject* parent = nullptr);

  void open(QWindow* parent) override;
  void close() override;
  [[nodiscard]] bool isOpening() const override;
  [[nodiscard]] bool isOpen() const override;

  [[nodiscard]] QPoint cursorPos() override;
  [[nodiscard]] bool knowsPointer() override;
  [[nodiscard]] QColor pixel(QPoint at) override;
  [[nodiscard]] bool isKeyDown(Qt::Key key) override;
  [[nodiscard]] QImage grab(QRect area) override;
  [[nodiscard]] QSize size() override;

 private:
  // Opens the first usable source from index on; false when there is none.
  bool openFrom(std::size_t index);
  void onFailed(LiveScreen* screen, LiveFailure failure, const QString& detail);

  struct Source {
    std::unique_ptr<LiveScreen> screen;
    bool givenUp = false;
  };
  std::vector<Source> m_sources;
  QPointer<QWindow> m_parent;       // the opening's, for each source tried in turn
  LiveScreen* m_current = nullptr;  // opening or open
  std::size_t m_index = 0;          // of m_current
  bool m_opened = false;            // m_current has opened
  QString m_reasons;                // of this opening's failures so far
};
