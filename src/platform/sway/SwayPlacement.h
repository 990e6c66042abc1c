#pragma once
// Windows put in place through sway's IPC socket (SWAYSOCK): a window of this process is found in
// sway's tree by its title once mapped, then moved to its place with sway's own command. Each
// exchange is bounded in time; a window that does not appear within a couple of seconds is left
// where sway put it.

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/PerScreenPlacement.h"

namespace sway {

// Message types of sway's IPC.
constexpr quint32 kRunCommand = 0;
constexpr quint32 kSubscribe = 2;
constexpr quint32 kGetTree = 4;

// A message as sway's IPC frames it: "i3-ipc", the payload's length and the type, in the host's
// byte order, then the payload.
[[nodiscard]] QByteArray ipcMessage(quint32 type, const QByteArray& payload);
// The frame's header, the bytes before the payload.
constexpr qsizetype kIpcHeaderSize = 14;
struct IpcHeader {
  quint32 length = 0;  // of the payload that follows
  quint32 type = 0;
};
// A header read from the socket (kIpcHeaderSize bytes); none when it is no header of sway's IPC.
[[nodiscard]] std::optional<IpcHeader> ipcHeader(QByteArrayView bytes);
// One exchange on the socket: the reply's payload, or none when sway does not answer in time or
// answers another type.
[[nodiscard]] std::optional<QByteArray> ipcRequest(const QString& socket, quint32 type,
                                                   const QByteArray& payload,
                                                   std::chrono::milliseconds timeout);
// The id of the process's window with that title in a tree from GET_TREE, tiled or floating.
[[nodiscard]] std::optional<qint64> windowId(const QJsonObject& tree, qint64 pid,
                                             const QString& title);

}  // namespace sway

class SwayPlacement : public QObject, public PerScreenPlacement {
 public:
  explicit SwayPlacement(QString socket);
  bool place(QWindow& window, QPoint at) override;

 private:
  struct Pending {
    QPointer<QWindow> window;
    QPoint at;
  };
  void placeMapped();

  QString m_socket;
  std::vector<Pending> m_pending;
  QTimer m_retry;
  QElapsedTimer m_since;
};
