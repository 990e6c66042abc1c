#pragma once
// One instance a desktop session, claimed on the session bus where there is one (a well-known
// name, owned for the process's life), else through a lock file and a local socket in the runtime
// folder, named after the display so that two displays of one user keep two instances.
//
// A start that finds the instance running hands its request over, with its activation token where
// it has one, and is told so; one that finds an instance that does not answer within a moment runs
// on its own, never waiting longer.

#include <QString>
#include <chrono>
#include <memory>

class Instance;
class QDBusConnection;

namespace session {

constexpr std::chrono::milliseconds kAnswerWait{1000};

// The claim on a bus: the instance, or nothing when the request (and the token, which may be
// empty) went to the running one.
[[nodiscard]] std::unique_ptr<Instance> claimOnBus(const QDBusConnection& bus, const QString& name,
                                                   const QString& request,
                                                   const QString& activationToken = {});

// The claim in a folder of the user's own (the runtime folder): the same.
[[nodiscard]] std::unique_ptr<Instance> claimInFolder(const QString& folder, const QString& name,
                                                      const QString& request,
                                                      const QString& activationToken = {});

// The claim for this desktop session: on the session bus where the program has one, else in the
// user's runtime folder; the token is the one this start was given in XDG_ACTIVATION_TOKEN.
[[nodiscard]] std::unique_ptr<Instance> claimSessionInstance(const QString& applicationId,
                                                             const QString& request);

// Whether a token may be passed on and put into the environment: printable ASCII without spaces,
// not too long. Any other is dropped, and the request handed over without it.
[[nodiscard]] bool isFitActivationToken(const QString& token);

// A name for the display the program runs on, fit for a file name ("wayland-0", "_1").
[[nodiscard]] QString displayName();

}  // namespace session
