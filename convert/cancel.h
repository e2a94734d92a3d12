#pragma once
// Stopping a batch only after the user confirms it in frmCancel, reached by the
// Cancel button or by closing the main window while a batch runs.

#include "model/program.h"

namespace vantreo {

// Disables the main window and shows frmCancel centred on it.
void AskCancel(Program& p);

// frmCancel's load: its captions in the current language.
void LoadCancelDialog(Program& p);

// Yes: stops the batch and its command, removes the unfinished output, shows
// the cancelled look, and closes the main window when a close was asked for.
void ConfirmCancel(Program& p);

// No, or frmCancel's close box: the batch goes on.
void DeclineCancel(Program& p);

// The main window's close guard: true (refuse the close, ask instead) while the
// status shows the converting text.
bool GuardClose(Program& p);

}  // namespace vantreo
