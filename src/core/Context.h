// The process-wide records, owned by the program and passed by reference. A test builds
// a fresh Context on a temporary program folder.
#pragma once

#include "app/AppState.h"
#include "chem/ChemState.h"
#include "core/Ui.h"
#include "db/DbState.h"
#include "matrix/MatrixState.h"
#include "mq/MqState.h"
#include "xray/XrayState.h"

namespace korvant {

struct Context {
  explicit Context(Ui& ui_) : ui(ui_) {}
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Ui& ui;
  LogSink* logSink = nullptr;  // the log window (desktop) or standard output (CLI)

  AppState app;
  ChemState chem;
  DbState db;
  MatrixState matrix;
  XrayState xray;
  MqState mq;
};

}  // namespace korvant
