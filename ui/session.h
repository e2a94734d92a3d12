#pragma once
// One run of the main window: its two window models, the core parts it drives
// and the presenters that show them. The event table calls one operation of
// these per event.

#include <functional>
#include <memory>
#include <string>

#include "core/batch/alarm.h"
#include "core/batch/batch.h"
#include "core/batch/runner.h"
#include "core/i18n/text_lookup.h"
#include "core/queue/source_queue.h"
#include "core/settings/settings_store.h"
#include "core/version_check/version_check.h"
#include "ui/form1.h"
#include "ui/frm_cancel.h"
#include "ui/ports.h"
#include "ui/presenter/batch_presenter.h"
#include "ui/presenter/version_panel.h"

namespace vantreo {

struct SessionPorts {
  Desktop& desktop;
  System& system;
  SettingsStore& settings;
  RunnerFactory& runners;
  AlarmFactory& alarms;
  VersionSocket& socket;
};

class Session {
 public:
  explicit Session(const SessionPorts& ports);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Called after the presenters changed the models outside an event of the
  // window (a runner's or the version check's); the Qt layer writes the
  // models onto the widgets then.
  std::function<void()> changed = [] {};

  SessionPorts ports;
  Form1Model form;
  FrmCancelModel cancelForm;
  TextLookup texts;
  SourceQueue queue;
  // The project site's base address. Empty until the start-up has finished,
  // which the option handlers take as the sign that it has.
  std::string siteBaseUrl;
  // The user tried to close the main window during a batch.
  bool closeRequested = false;

  BatchPresenter batchPresenter;
  Batch batch;
  // Rings on the next turn of the event loop after the batch asked whether
  // an output may be replaced: the question is shown outside the batch's step.
  std::unique_ptr<Alarm> questionAlarm;
  VersionPanel versionPanel;
  VersionCheck versionCheck;
};

}  // namespace vantreo
