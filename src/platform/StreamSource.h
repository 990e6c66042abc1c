#pragma once
// A screen that the desktop streams (LiveScreen) as a pick source: its opening, its readings and
// its stop are the stream's. A stream that would meet the same answer again (no such source, a
// refusal, a cancelled chooser) fails for good.

#include <memory>

#include "platform/PickSource.h"

class StreamSource : public PickSource {
  Q_OBJECT
 public:
  // stream outlives the source, or is the source's own.
  explicit StreamSource(LiveScreen& stream, QObject* parent = nullptr);
  explicit StreamSource(std::unique_ptr<LiveScreen> stream, QObject* parent = nullptr);
  ~StreamSource() override;

  [[nodiscard]] Kind kind() const override { return Kind::Stream; }
  void open(QWindow* parent) override;
  void close() override;
  [[nodiscard]] bool isOpening() const override;
  [[nodiscard]] Screen* screen() override;

 private:
  std::unique_ptr<LiveScreen> m_own;
  LiveScreen& m_stream;
};
