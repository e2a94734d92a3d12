#pragma once
// Starting a batch from the window, and stopping it only after the user
// confirms in frmCancel, reached by the Cancel button or by closing the main
// window while a batch runs.

#include "core/batch/batch.h"
#include "ui/session.h"

namespace vantreo {

// The batch the window asks for: the queue, the destination box, the options.
BatchRequest RequestFromWindow(const Session& session);

// Convert: starts the batch of the window.
void StartBatch(Session& session);

// Shows the overwrite question the batch asked and passes the answer on;
// nothing when the batch no longer waits for one (it was cancelled since).
void AnswerOverwriteQuestion(Session& session);

// Disables the main window and shows frmCancel centred on it.
void AskCancel(Session& session);

// frmCancel's load: its captions in the current language.
void LoadCancelDialog(Session& session);

// Yes: stops the batch and its commands, removes the unfinished output, shows
// the cancelled look, and closes the main window when a close was asked for.
void ConfirmCancel(Session& session);

// No, or frmCancel's close box: the batch goes on.
void DeclineCancel(Session& session);

// The main window's close guard: true (refuse the close, ask instead) while the
// status shows the converting text, or while the cancel question is open.
bool GuardClose(Session& session);

// The session is told to end (a logout, Ctrl+C): a batch under way ends as
// after a confirmed cancel, without the question, so that the window can
// close and save its state.
void EndForTermination(Session& session);

}  // namespace vantreo
