/*
 * Answers notification calls on a bus connection of its own and keeps them for the tests to read.
 * The constructor works in steps, and a step that fails leaves its reason in error_. The slots run
 * from the event loop, so a recorded call shows up only once that loop has turned, which
 * AllNotificationsDelivered brings about by waiting for a reply.
 */
#include "notification_service.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <atomic>

#include "support/qt_event_loop.h"

namespace vantreo::test {
namespace {

const QString kName = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

QString FreshConnectionName() {
  // Qt hands back the existing connection when a name is used again, so each service takes a fresh
  // one: the first ends in 1, the next in 2.
  static std::atomic<int> count{0};
  return QStringLiteral("vantreo-test-notification-service-%1").arg(++count);
}

}  // namespace

NotificationService::NotificationService(const std::string& address, bool answers)
    : connectionName_(FreshConnectionName()), answers_(answers) {
  QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(address), connectionName_);
  if (!bus.isConnected()) {
    error_ = "cannot connect to " + address + ": " + bus.lastError().message().toStdString();
    return;
  }
  if (!bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots)) {
    error_ = "cannot register the object";
    return;
  }
  // The name comes last, so whoever finds it owned also finds the object.
  if (!bus.registerService(kName)) error_ = "cannot take the name: " + bus.lastError().message().toStdString();
}

NotificationService::~NotificationService() {
  {
    // This handle must go before disconnectFromBus, since the connection stays open while a
    // QDBusConnection still refers to it.
    QDBusConnection bus(connectionName_);
    bus.unregisterObject(kPath);
    bus.unregisterService(kName);
  }
  QDBusConnection::disconnectFromBus(connectionName_);
}

uint NotificationService::Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
                                 const QString& summary, const QString& body, const QStringList& actions,
                                 const QVariantMap& hints, int expire_timeout) {
  calls.push_back({app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout});
  // A hung service: the call is taken and never answered.
  if (!answers_) setDelayedReply(true);
  // After setDelayedReply Qt does not send this value, yet the number still moves on.
  return nextId_++;
}

QStringList NotificationService::GetCapabilities() {
  ++capabilityQueries;
  return {QStringLiteral("body")};
}

bool AllNotificationsDelivered() {
  const QDBusMessage query = QDBusMessage::createMethodCall(kName, kPath, kName, QStringLiteral("GetCapabilities"));
  // Messages from one connection reach one receiver in the order they were sent.
  const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(query);
  return WaitFor([&] { return pending.isFinished(); });
}

}  // namespace vantreo::test
