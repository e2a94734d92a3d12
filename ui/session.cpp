#include "ui/session.h"

namespace vantreo {

Session::Session(const SessionPorts& sessionPorts)
    : ports(sessionPorts),
      batchPresenter(form, texts, ports.desktop, siteBaseUrl, [this] { changed(); }),
      batch(ports.runners, ports.alarms, batchPresenter),
      versionPanel(form, texts, ports.desktop, [this] { changed(); }),
      versionCheck(ports.socket, versionPanel) {}

}  // namespace vantreo
