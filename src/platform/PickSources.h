#pragma once
// The ways to read the screen, in the order that the loader lists for the running desktop, walked
// at each pick; the run's one memory of the sources given up.
//
// start() opens the first source that is neither given up nor, by the still-only choice, a
// stream. A source that fails while opening gives way to the next; streams that follow each other
// are one way, whose last failure is told (gaveWay) with every one's reason, and where that one is
// for good the rest of the run takes none of them. A source that stops after it opened, or whose
// picker ends in a failure, gives way to the stills. Before the first still or colour the portal
// is asked what it offers, with the main window still shown; then the main window leaves
// (leaving), and the first source offered is opened a few frames later, once a compositor has
// taken the window off the screen (a colour at once). A still that the desktop will not take
// gives way to the next still; any other failure of a still or a colour ends the pick (failed).
// close() ends the pick at hand: what a source still answers afterwards is dropped, and a stream
// that opens after it is closed at once. What was given up is kept for the run.

#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <vector>

#include "platform/PickSource.h"
#include "platform/ScreenPortal.h"

class PickSources : public QObject {
  Q_OBJECT
 public:
  // offers: the portal that says which stills and colours the desktop gives; without it, none are
  // asked for.
  PickSources(std::vector<std::unique_ptr<PickSource>> sources, ScreenPortal* offers,
              QObject* parent = nullptr);
  ~PickSources() override;

  // From the next pick on: the streams are left out.
  void setStillOnly(bool stillOnly) { m_stillOnly = stillOnly; }
  // Whether any source is a stream, so that the still-only choice means something.
  [[nodiscard]] bool hasStream() const;

  // Ignored while a source opens or the portal is asked (after close() too, until it answers).
  void start(QWindow* parent);
  // The desktop's own colour alone, where the portal offered it at this pick.
  void pickColor(QWindow* parent);
  [[nodiscard]] bool colorOffered() const { return m_offer.pickColor; }
  // The source opened ends (its picker closed): nothing more is asked of the desktop.
  void closeSource();
  void close();
  // From start() until a source answers or the portal has said what it offers.
  [[nodiscard]] bool isRunning() const;
  // The source opening or open; none before the first pick.
  [[nodiscard]] PickSource* current() const { return m_current; }

 Q_SIGNALS:
  // current() opened: its screen() or pixels() are there to pick over.
  void opened(PickSource& source);
  void stillTaken(const QImage& still, bool showsPointer);
  void colorPicked(const QColor& color);
  // A source failed and the next is tried; with Stopped or a capture after it opened, the pick
  // goes on over a still.
  void gaveWay(const PickFailure& failure);
  // The main window is to leave the screen before a still or a colour is asked for.
  void leaving();
  // The pick failed: a still or a colour (source's kind) the desktop would not give.
  void failed(const PickFailure& failure, PickSource::Kind source);
  // The portal did not say what it offers, or offers nothing: no portal, no stills. The main
  // window has not left for it.
  void unoffered(PortalFailure failure);
  // No source was left to try.
  void exhausted();

 private:
  struct Entry {
    std::unique_ptr<PickSource> source;
    bool givenUp = false;
  };

  [[nodiscard]] static bool isStill(PickSource::Kind kind);
  [[nodiscard]] bool usable(std::size_t index) const;
  [[nodiscard]] bool offered(std::size_t index) const;
  // The first usable index from index on; m_entries.size() when none.
  [[nodiscard]] std::size_t nextUsable(std::size_t index) const;
  void walkFrom(std::size_t index);
  void openAt(std::size_t index);
  void askOffers(std::size_t firstStill);
  void takeOffer(const PortalOffer& offer);
  // The first offered still or colour from index on: leaving, and opened once the main window is
  // off the screen (settle: by the source's kind).
  [[nodiscard]] bool openStillFrom(std::size_t index, bool settle);
  void onFailed(PickSource* source, const PickFailure& failure);

  std::vector<Entry> m_entries;
  ScreenPortal* m_offers;
  QPointer<QWindow> m_parent;  // the pick's, for each source tried in turn
  PickSource* m_current = nullptr;
  std::size_t m_index = 0;  // of m_current
  bool m_opened = false;    // m_current has opened
  bool m_stillOnly = false;
  bool m_closed = false;
  bool m_askingOffers = false;
  std::size_t m_firstStill = 0;  // where the offers were asked for
  PortalOffer m_offer;           // what the portal said it offers, at this pick
  QString m_streamReasons;       // of the streams that failed one after the other, this pick
  QTimer m_settle;               // the wait for the main window to leave the screen
  std::size_t m_settling = 0;    // the source opened when it ends
};
