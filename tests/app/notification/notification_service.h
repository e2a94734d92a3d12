#pragma once
// A notification service of the test's own on the private bus: it takes the
// freedesktop notification service's name on a connection of its own and
// records every Notify call it gets. It may also hold its answers back for
// good, as a service that hangs would.

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <string>
#include <vector>

namespace vantreo::test {

class NotificationService : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Call {
    QString appName;
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = 0;
  };

  // Connects to the bus at address and takes the service's name; error()
  // says why when that failed.
  explicit NotificationService(const std::string& address, bool answers = true);
  ~NotificationService() override;

  const std::string& error() const { return error_; }
  std::vector<Call> calls;
  // GetCapabilities calls answered: a call the program's connection sends
  // after a Notify arrives after it.
  int capabilityQueries = 0;

 public slots:
  uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int expire_timeout);
  QStringList GetCapabilities();

 private:
  QString connectionName_;
  bool answers_;
  uint nextId_ = 1;
  std::string error_;
};

// Sends a call to the service from the program's own session bus connection
// and waits for its answer (or error): every notification the program sent
// before has then reached the service. False when no answer came in time.
bool AllNotificationsDelivered();

}  // namespace vantreo::test
