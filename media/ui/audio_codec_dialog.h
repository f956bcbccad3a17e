// "Audio Codecs": asked after a movie loads with sounds whose MP3 settings
// no installed encoder offers, whether to change them to supported ones.
// Yes ends it with IDYES, No (and closing it) with IDNO.
#pragma once

#include "shell/framework/dialog.h"

class CAudioCodecWarningDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5051;
  enum { kIdIcon = 1691, kIdText = 1330, kIdYes = 6, kIdNo = 7 };
  // `single`: one sound is concerned (the text says so).
  CAudioCodecWarningDlg(wxWindow* parent, bool single);
  void CreateControls() override;

 private:
  bool m_single;
};

// Makes the movie loader ask with this dialog.
void InstallAudioCodecQuestion();
