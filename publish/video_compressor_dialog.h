// The compressor dialog of the AVI export settings: the video compressors
// this build can encode with, and the quality, key frame interval and data
// rate of the chosen one.
#pragma once

#include "shell/framework/dialog_templates.h"

#include "platform/types.h"

#include <memory>

#include <wx/dialog.h>

#include "document/export_settings.h"
#include "publish/export_page_window.h"

class CVideoCompressorDialog : public wxDialog {
 public:
  // The id that names its texts in a language library.
  static constexpr UINT kTemplateId = dialog_template::kVideoCompressor;
  CVideoCompressorDialog(wxWindow* parent, const SVideoCompressorChoice& choice);
  CVideoCompressorValues& Values() { return m_values; }
  // The dialog run modally: true with the choice on OK.
  bool Choose(SVideoCompressorChoice& choice);
  // OK as the button does: false (the dialog stays) when a value is refused.
  bool TakeValues();
  // The dialog being shown (for tests); null when none.
  static CVideoCompressorDialog* Current();

 private:
  void Notify(int id, EPageEvent event);
  CVideoCompressorValues m_values;
  PageControlWindows m_windows;
  bool m_loading = false;
};

// The AVI page: its controls, and "Setup Compression..." runs the
// compressor dialog.
class CAviPageWindow : public CExportPageWindow {
 public:
  explicit CAviPageWindow(std::unique_ptr<CExportPage> model, CDocObj* movie);
  void CreateControls() override;
  // What the button does after the dialog: takes the choice (the movie
  // stores it at once) or warns that the compressor refuses the frame.
  bool TakeCompressor(const SVideoCompressorChoice& choice);

 private:
  void OnSetupCompression();
  CDocObj* m_movie;
};
