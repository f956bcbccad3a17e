// The command line of the program: files to open, the shell switches, and
// the three batch-export switches "exportSWF", "exportAVI" and
// "exportHTML", which export one movie without a window and end.
#pragma once

#include <vector>

#include "platform/cstring.h"

class CDorvoCommandLineInfo {
 public:
  enum ShellCommand {
    FileNothing = -1, FileNew = 0, FileOpen = 1, FilePrint = 2, FilePrintTo = 3, FileDDE = 4, AppRegister = 5,
    AppUnregister = 6, ExportSwf = 7, ExportAvi = 8, ExportHtml = 9
  };

  // One parameter; `flag` when it was given as a switch (without its "-"
  // or "/"); `last` for the last one.
  void ParseParam(const CString& param, bool flag, bool last);
  void ParseParamFlag(const CString& param);
  void ParseParamNotFlag(const CString& param);
  // Every argument after the program name. A "-" starts a switch; a "/"
  // does only when the switch is one this program knows (paths start with
  // "/" too). What cannot be run as given goes to the usage error.
  void Parse(const std::vector<CString>& args);
  // Why the command line cannot be run (empty when it can): an unknown
  // switch, a second export switch, a name too many, an export without a
  // movie, an output not named for the export's kind, an output that is
  // the movie itself.
  const CString& GetUsageError() const { return m_usageError; }

  bool IsBatchExport() const {
    return m_nShellCommand == ExportSwf || m_nShellCommand == ExportAvi || m_nShellCommand == ExportHtml;
  }
  // The command id and the output's default extension of a batch export.
  static UINT GetExportCommand(int kind);
  static CString GetExportExtension(int kind);
  // The output: the second plain parameter, else the movie's path with the
  // extension of the export.
  CString GetBatchOutputPath() const;

  int m_nShellCommand = FileNew;
  CString m_strFileName;
  CString mOutputPath;
  // The last plain parameter: what a later start hands to the running copy.
  CString mLastFileName;
  bool m_bRunEmbedded = false;
  bool m_bRunAutomated = false;
  bool m_bShowSplash = true;

 private:
  // Keeps the first error: the one the user meets first on the line.
  void NoteError(const CString& text);
  CString m_usageError;
};

// The export a batch command asks for; the process's exit status (0 when
// the export was written, 2 when the command line cannot be run, 1 when the
// export failed). Messages go to the user services (stderr without a
// display).
int RunBatchExport(const CDorvoCommandLineInfo& info);
