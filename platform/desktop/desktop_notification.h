#pragma once
// Desktop notifications over the session bus (the freedesktop notification
// service).

#include <QString>

namespace vantreo {

// Asks the notification service to show a notification and does not wait for
// its answer; without a session bus or a service nothing happens.
void SendDesktopNotification(const QString& summary, const QString& body);

}  // namespace vantreo
