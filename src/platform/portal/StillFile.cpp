#include "platform/portal/StillFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QUrl>

#include "platform/StillLimit.h"

using namespace Qt::StringLiterals;

namespace {

// Filesystems keep times in steps of up to two seconds (FAT), and the kernel stamps them from a
// clock that may lag by a tick: a file made just after the request may seem a little older.
constexpr std::chrono::seconds kTimestampSlack{2};

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  [[nodiscard]] int get() const { return m_fd; }

 private:
  int m_fd;
};

// The absolute local path that the URI names, or nothing: a remote or relative name is not read.
QString localPath(const QString& uri) {
  const QUrl url(uri, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != u"file"_s) return {};
  if (!url.host().isEmpty() && url.host() != u"localhost"_s) return {};
  const QString path = url.path(QUrl::FullyDecoded);
  // A NUL would end the name early, for another file than the one named.
  if (!QDir::isAbsolutePath(path) || path.contains(QChar(0))) return {};
  return path;
}

std::chrono::system_clock::time_point timeOf(const struct statx_timestamp& t) {
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
}

// Whether the file came into being since then: made, written and last changed no earlier. A
// file of the user's that the portal rewrote or renamed still shows its birth.
bool madeSince(const struct statx& file, std::chrono::system_clock::time_point since) {
  const auto earliest = since - kTimestampSlack;
  if ((file.stx_mask & (STATX_MTIME | STATX_CTIME)) != (STATX_MTIME | STATX_CTIME)) return false;
  if (timeOf(file.stx_mtime) < earliest || timeOf(file.stx_ctime) < earliest) return false;
  return (file.stx_mask & STATX_BTIME) == 0 || timeOf(file.stx_btime) >= earliest;
}

// The folder opened part by part without following a link, or -1 where a part is a link or no
// folder: the path is then the folder's canonical one.
int openFolderWithoutLinks(const QString& folder) {
  int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (const QString& part : folder.split(u'/', Qt::SkipEmptyParts)) {
    if (fd < 0) break;
    const int next = ::openat(fd, QFile::encodeName(part).constData(),
                              O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(fd);
    fd = next;
  }
  return fd;
}

// Removes the file at path if it is the one read and no link leads to it, where a link would
// point the removal at a folder of the user's. The folder is held open meanwhile, so that no link
// put in place after the check can redirect the removal.
void removeWithoutLinks(const QString& path, const struct statx& read) {
  if (QDir::cleanPath(path) != path) return;
  const qsizetype slash = path.lastIndexOf(u'/');
  const FileDescriptor folder(openFolderWithoutLinks(path.left(slash)));
  if (folder.get() < 0) return;
  const QByteArray name = QFile::encodeName(path.mid(slash + 1));
  struct stat found = {};
  if (::fstatat(folder.get(), name.constData(), &found, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(found.st_mode) || found.st_ino != read.stx_ino ||
      found.st_dev != makedev(read.stx_dev_major, read.stx_dev_minor))
    return;
  ::unlinkat(folder.get(), name.constData(), 0);
}

QImage readPicture(int fd) {
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};
  QImageReader reader(&file);
  // Qt refuses a picture over its allocation limit (128 MB unless set), which a still of large
  // screens passes. Into a picture allocated beforehand at the right size and format it reads
  // whatever the limit, so the still's own limit stands in for Qt's, which stays as it is.
  QImage still;
  const QSize size = reader.size();
  const QImage::Format format = reader.imageFormat();
  if (size.isValid() && format != QImage::Format_Invalid) {
    const qint64 pixels = qint64(size.width()) * size.height();
    const qint64 limit = desktopStillByteLimit();
    if (pixels <= limit && pixels * QImage::toPixelFormat(format).bitsPerPixel() / 8 <= limit)
      still = QImage(size, format);
  }
  if (!reader.read(&still)) return {};
  return still;
}

}  // namespace

QImage takeStillFile(const QString& uri, std::chrono::system_clock::time_point requested) {
  const QString path = localPath(uri);
  if (path.isEmpty()) return {};
  const QByteArray name = QFile::encodeName(path);
  // A link, a folder, a device or a pipe is not even opened: opening a device may act on it, and
  // a pipe waits for a writer.
  struct stat named = {};
  if (::lstat(name.constData(), &named) != 0 || !S_ISREG(named.st_mode)) return {};
  const FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct statx opened = {};
  if (fd.get() < 0 ||
      ::statx(fd.get(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &opened) != 0 ||
      !S_ISREG(opened.stx_mode))
    return {};
  const QImage still = readPicture(fd.get());
  if (still.isNull()) return {};
  // Only the copy made for this request is the program's; whatever else the portal names stays.
  if (madeSince(opened, requested)) removeWithoutLinks(path, opened);
  return still;
}
