// The process-wide records, owned by the program and passed by reference among the
// controllers. A test builds a fresh Context on a temporary program folder.
//
// The layers below the application never see it: each procedure there takes its layer's
// explicit inputs (XrayEnv, ChemEnv, MatrixEnv, DbEnv, ...), and the Context gives a view of
// its records as each of them, so a controller passes `ctx` where a procedure asks for its
// inputs. Report lines and failures of those procedures reach the log and the message boxes
// through the Context's report sink.
#pragma once

#include "app/AppState.h"
#include "chem/ChemState.h"
#include "core/ListModel.h"
#include "core/Report.h"
#include "core/Ui.h"
#include "db/DbState.h"
#include "matrix/MatrixState.h"
#include "mq/MqState.h"
#include "xray/XrayState.h"

namespace korvant {

struct Context;

// The application's report sink: lines go to the log (IOWriteLog), failures to the Ui's
// message boxes, progress to its Status window.
class LogReport : public Report {
 public:
  explicit LogReport(Context& ctx) : ctx_(ctx) {}
  void line(const std::string& text) override;
  void box(BoxKind kind, const std::string& title, const std::string& text) override;
  void progressBegin() override;
  void progress(const std::string& text) override;
  void progressEnd() override;
  bool cancelled() override;

 private:
  Context& ctx_;
};

// What the windows share, kept above the engines: the main window's list of standards,
// which the search windows and the command line select in and the listing commands read.
struct WindowState {
  ListModel StandardList{true};
};

struct Context {
  explicit Context(Ui& ui_) : ui(ui_), report(*this) {}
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
  WindowState windows;

  // The sink of every procedure below the application, also for a const Context.
  mutable LogReport report;

  // The inputs of each layer's procedures, viewed on these records.
  InstrumentCounts instrument() const {
    return {app.NumberOfFixedSpecs, app.NumberOfTunableSpecs, app.NumberOfStageMotors,
            app.UseMultiplePeakCalibrationOffset};
  }
  XrayEnv xrayEnv(Report& out) const {
    return {app.ProgramPath, xray, instrument(), app.DebugMode, out};
  }
  ChemEnv chemEnv(Report& out) const {
    return {xrayEnv(out), chem, matrix.Conditions, app.Conditions};
  }
  MatrixEnv matrixEnv(Report& out) const {
    return {chemEnv(out),
            matrix.Options,
            {matrix.MacTable, matrix.McMaster, matrix.EmpiricalMacs, matrix.MacOverridesActive},
            matrix.Alpha,
            matrix.FactorsNeedUpdate};
  }
  // The storage procedures change the records of the open database, which are no caches:
  // their view needs a Context that may change, and the const readers of the standard index
  // take the index alone.
  DbEnv dbEnv(Report& out) {
    return {chemEnv(out),      db.DatabasePath, db.DatabaseCaption, db.StandardIndex,
            db.StandardsInRun, db.FileInfo,     db.Transactions,    db.Exchange,
            db.ModalDefaults,  db.ReadSessions, db.Reader,          app.UserDataDirectory,
            app.UserName,      app.CustomTexts};
  }
  operator XrayEnv() const { return xrayEnv(report); }
  operator ChemEnv() const { return chemEnv(report); }
  operator MatrixEnv() const { return matrixEnv(report); }
  // The MQ files and the store change through these: only a Context that is not const views
  // them.
  operator MqEnv() { return {chemEnv(report), mq, app.WritableFolder()}; }
  operator DbEnv() { return dbEnv(report); }
  operator const StandardIndexTable&() const { return db.StandardIndex; }
  // A Context that is not const passed for a lower layer's inputs takes that layer's view
  // itself, not one of the views above it (MqEnv, DbEnv) cut down.
  operator XrayEnv() { return xrayEnv(report); }
  operator ChemEnv() { return chemEnv(report); }
  operator MatrixEnv() { return matrixEnv(report); }
};

}  // namespace korvant
