// The log: a pending buffer that listings append lines to, flushed in batches into the log
// window (the Context's LogSink) and, when it is open, the disk log file; the disk log
// itself and its external viewer.
#pragma once

#include <cstddef>
#include <string>

#include "core/Report.h"

namespace korvant {

struct Context;

// Append text + CR LF to the pending buffer; flush when it is then longer than 500.
void IOWriteLog(Context& ctx, const std::string& text);
// Move the pending buffer into the log window (cutting its oldest 4000 characters first
// when it holds more than LogWindowBufferSize) and, unchanged, into the open disk log.
void IODumpLog(Context& ctx);

// Choose the disk log file (save dialog of kind OUT); an existing file is overwritten
// (Yes) or appended to (No) after the question; Cancel leaves everything as it was.
bool IOOpenOUTFile(Context& ctx);
// The disk log of Debug Mode at start-up: program folder + executable name + ".OUT",
// created anew without a dialog. A failure is thrown as a Fault for the caller's boundary.
void IOOpenDebugLog(Context& ctx);
// Close the disk log; DiskLogPath keeps its value.
void IOCloseOUTFile(Context& ctx);
// A character typed into the log window: copied to the open disk log; a carriage return
// (13) is followed by a line feed.
void IOSendLog(Context& ctx, int characterCode);
// Copy the disk log to "temp.out" in the user data folder and start the file viewer on the
// copy without waiting for it. The disk log stays open (it is closed for the copy and
// reopened for appending).
bool IOViewLog(Context& ctx);

}  // namespace korvant
