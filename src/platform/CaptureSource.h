#pragma once
// The desktop's pixels on demand (ScreenCapture: wlroots' screencopy) as a pick source: the
// picker runs over transparent windows of its own, which hear the pointer, and reads each poll
// through pixels(). open() answers at once: it connects, and one reading tells that the desktop
// answers, before anything shows. The windows float, and a desktop may put every new one on the
// focused screen: with several screens they cover them only where placement puts them in place,
// and without it the source gives way. A capture that fails once opened closes the connection
// and tells the source's stop after the poll it failed in has ended.

#include "platform/PickSource.h"
#include "platform/ScreenCapture.h"

class CaptureSource : public PickSource, private ScreenCapture {
  Q_OBJECT
 public:
  // capture and placement outlive the source; placement may be null.
  CaptureSource(ScreenCapture& capture, PerScreenPlacement* placement, QObject* parent = nullptr);

  [[nodiscard]] Kind kind() const override { return Kind::Desktop; }
  void open(QWindow* parent) override;
  void close() override;
  [[nodiscard]] bool isOpening() const override { return false; }
  [[nodiscard]] ScreenCapture* pixels() override { return m_open ? this : nullptr; }
  [[nodiscard]] PerScreenPlacement* placement() override { return m_placement; }

 private:
  // The capture's, watched for its failure.
  [[nodiscard]] bool open() override { return m_open; }
  [[nodiscard]] QImage capture(QRect area) override;
  [[nodiscard]] QSize size() const override { return m_capture.size(); }
  [[nodiscard]] QString failure() const override { return m_capture.failure(); }

  ScreenCapture& m_capture;
  PerScreenPlacement* m_placement;
  bool m_open = false;
};
