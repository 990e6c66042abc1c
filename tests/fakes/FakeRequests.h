#pragma once
// What the fake services share: their command line read from one table of options, their log of
// a line per call, and the portal's requests as the real portal makes them (a request's path from
// the caller's unique name and its handle_token, its Response sent to the caller alone, and the
// service leaving the bus once what it sent has reached it).

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <type_traits>

// One option of a fake's command line. take is given every value given for it, or its default
// when it has one and none was given; a flag is given {"1"} when set and nothing else. It says
// whether the values hold.
struct FakeOption {
  QString name;
  QString help;
  QString valueName;  // empty for a flag
  QString defaultValue;
  std::function<bool(const QStringList& values)> take;
};

// The command line read into the options; false where a value does not hold.
inline bool parseOptions(const QCoreApplication& app, const QList<FakeOption>& options) {
  QCommandLineParser parser;
  QList<QCommandLineOption> declared;
  for (const FakeOption& option : options) {
    QCommandLineOption declaredOne(option.name, option.help);
    if (!option.valueName.isEmpty()) {
      declaredOne.setValueName(option.valueName);
      if (!option.defaultValue.isEmpty()) declaredOne.setDefaultValue(option.defaultValue);
    }
    declared << declaredOne;
  }
  parser.addOptions(declared);
  parser.addHelpOption();
  parser.process(app);
  bool ok = true;
  for (qsizetype i = 0; i < options.size(); ++i) {
    const QStringList values =
        options[i].valueName.isEmpty()
            ? (parser.isSet(declared[i]) ? QStringList{QStringLiteral("1")} : QStringList{})
            : parser.values(declared[i]);
    ok = options[i].take(values) && ok;
  }
  return ok;
}

namespace fakeOption {

inline FakeOption flag(const QString& name, const QString& help, bool& target) {
  return {name, help, {}, {}, [&target](const QStringList& values) {
            target = !values.isEmpty();
            return true;
          }};
}

// The last value given, or the default.
inline FakeOption text(const QString& name, const QString& help, const QString& valueName,
                       QString& target, const QString& defaultValue = {}) {
  return {name, help, valueName, defaultValue, [&target](const QStringList& values) {
            if (!values.isEmpty()) target = values.last();
            return true;
          }};
}

// A whole number (or a double), left as it was where none is given.
template <typename Number>
FakeOption number(const QString& name, const QString& help, Number& target,
                  const QString& defaultValue = {}) {
  return {name, help, QStringLiteral("N"), defaultValue, [&target](const QStringList& values) {
            if (values.isEmpty()) return true;
            bool parsed = false;
            if constexpr (std::is_floating_point_v<Number>)
              target = Number(values.last().toDouble(&parsed));
            else if constexpr (std::is_signed_v<Number>)
              target = Number(values.last().toLongLong(&parsed));
            else
              target = Number(values.last().toULongLong(&parsed));
            return parsed;
          }};
}

inline FakeOption custom(const QString& name, const QString& help, const QString& valueName,
                         std::function<bool(const QStringList&)> take,
                         const QString& defaultValue = {}) {
  return {name, help, valueName, defaultValue, std::move(take)};
}

}  // namespace fakeOption

// A line per call, appended to the file, from any thread; nothing where there is no file.
class FakeLog {
 public:
  explicit FakeLog(QString path = {}) : m_path(std::move(path)) {}
  void setPath(const QString& path) { m_path = path; }
  void add(const QString& line) const {
    if (m_path.isEmpty()) return;
    QMutexLocker locker(&m_mutex);
    QFile file(m_path);
    if (file.open(QIODevice::Append | QIODevice::Text)) file.write(line.toUtf8() + '\n');
  }

 private:
  QString m_path;
  mutable QMutex m_mutex;
};

namespace fakePortal {

inline const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kDesktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString kRequestPathPrefix =
    QStringLiteral("/org/freedesktop/portal/desktop/request/");
inline const QString kSessionPathPrefix =
    QStringLiteral("/org/freedesktop/portal/desktop/session/");
inline const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
inline const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// The caller's unique name as the portal writes it in its paths: ":1.42" is "1_42".
inline QString senderPart(const QDBusMessage& message) {
  QString sender = message.service().mid(1);
  return sender.replace(u'.', u'_');
}

// The request object of a call: named by its handle_token, where the caller gave one.
inline QString requestHandle(const QDBusMessage& message, const QString& token) {
  return kRequestPathPrefix + senderPart(message) + u'/' + token;
}

// The request's Response, to the caller alone.
inline void respond(const QDBusConnection& connection, const QString& caller, const QString& handle,
                    uint response, const QVariantMap& results) {
  QDBusMessage signal = QDBusMessage::createTargetedSignal(caller, handle, kRequestInterface,
                                                           QStringLiteral("Response"));
  signal << response << results;
  QDBusConnection(connection).send(signal);
}

// Quits once what was sent has reached the bus: a call to the bus is answered only after it has
// read everything sent before.
inline void leaveBus(const QDBusConnection& connection) {
  QTimer::singleShot(0, QCoreApplication::instance(), [connection] {
    [[maybe_unused]] const bool owned = connection.interface()->isServiceRegistered(kService);
    QCoreApplication::exit(0);
  });
}

}  // namespace fakePortal
