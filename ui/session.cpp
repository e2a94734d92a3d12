/*
 * Wires one run's parts together: batch and version check report to presenters that share the
 * session's form and texts.
 */
#include "ui/session.h"

#include <chrono>

#include "ui/batch_control.h"

namespace vantreo {

// The callbacks reach questionAlarm and changed through this when called, so batchPresenter can be
// built before the alarm exists.
Session::Session(const SessionPorts& sessionPorts)
    : ports(sessionPorts),
      batchPresenter(
          form, texts, ports.desktop, siteBaseUrl, [this] { changed(); },
          [this] { questionAlarm->Set(std::chrono::milliseconds(0)); }),
      batch(ports.runners, ports.alarms, batchPresenter),
      questionAlarm(ports.alarms.CreateAlarm([this] { AnswerOverwriteQuestion(*this); })),
      versionPanel(form, texts, ports.desktop, [this] { changed(); }),
      versionCheck(ports.socket, versionPanel) {}

}  // namespace vantreo
