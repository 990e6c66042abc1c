#include "platform/cast/CastToken.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Portals hand out UUIDs; anything else of a token's sort is taken as it is, up to a size that no
// token nears.
constexpr qint64 kLongestToken = 256;

bool isToken(const QString& text) {
  const auto fits = [](QChar c) {
    return (c.isLetterOrNumber() && c.unicode() < 0x80) || u"._:+/=-"_s.contains(c);
  };
  return !text.isEmpty() && text.size() <= kLongestToken &&
         std::all_of(text.begin(), text.end(), fits);
}

bool writeAll(int fd, const QByteArray& bytes) {
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += n;
  }
  return true;
}

}  // namespace

QString castTokenPath() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME counts as unset, as the XDG base directories have it.
  if (state.isEmpty() || QDir::isRelativePath(state)) state = QDir::homePath() + u"/.local/state"_s;
  return state + u"/tintora/screencast-token"_s;
}

QString readCastToken(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.read(kLongestToken + 2);
  QString text = QString::fromLatin1(bytes);
  if (text.endsWith(u'\n')) text.chop(1);
  return isToken(text) ? text : QString();
}

bool writeCastToken(const QString& path, const QString& token) {
  if (!isToken(token)) return false;
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) return false;
  ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
  const QByteArray temporary = QFile::encodeName(
      path + u".new-"_s + QString::number(QRandomGenerator::global()->generate(), 16));
  const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Exactly the user's, whatever the umask.
  const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
                       writeAll(fd, token.toLatin1() + '\n') && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
    ::unlink(temporary.constData());
    return false;
  }
  return true;
}

void dropCastToken(const QString& path) {
  QFile::remove(path);
}
