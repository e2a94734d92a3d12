/*
 * Sends one Notify call to the session bus and leaves without waiting for a reply, so a slow or
 * absent service cannot hold up the event loop.
 */
#include "platform/desktop/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

namespace vantreo {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The service's own choice of how long the notification stays.
constexpr int kDefaultTimeout = -1;

}  // namespace

void SendDesktopNotification(const QString& summary, const QString& body) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // The interface bears the same name as the service, so kService fills both places.
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
  const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("vantreo")}};
  // Order and types must match Notify's signature: 0u, unsigned, replaces no earlier notification.
  call << QStringLiteral("Vantreo") << 0u << QStringLiteral("vantreo") << summary << body << QStringList() << hints
       << kDefaultTimeout;
  bus.asyncCall(call);
}

}  // namespace vantreo
