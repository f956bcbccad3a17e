/*
 * Builds the yes/no question about unsupported audio settings and registers it with the movie
 * loader. Once InstallAudioCodecQuestion has run, each question from the loader opens a modal
 * dialog, and its answer goes back as a bool that is true for Yes alone.
 */
#include "media/ui/audio_codec_dialog.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "document/media_warnings.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/wx_convert.h"

CAudioCodecWarningDlg::CAudioCodecWarningDlg(wxWindow* parent, bool single)
    : CXDialog(kTemplateId, parent), m_single(single) {}

void CAudioCodecWarningDlg::CreateControls() {
  SetTitle("Audio Codecs");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(new wxStaticBitmap(this, kIdIcon, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)), 0,
           wxRIGHT, 10);
  auto* texts = new wxBoxSizer(wxVERTICAL);
  auto add = [&](int id, const wxString& text) {
    auto* label = new wxStaticText(this, id, text);
    label->Wrap(380);
    texts->Add(label, 0, wxBOTTOM, 8);
  };
  // The wording for one sound comes from the string resources; the wording for several is fixed
  // here.
  add(kIdText, m_single ? ToWx(LoadString(7048))
                        : wxString("Some audio objects use settings that are not supported by the audio codecs "
                                   "installed on your system."));
  add(wxID_ANY, "Do you wish to change these settings to those currently supported by your system?");
  add(wxID_ANY, "Answering 'No' will leave the original audio settings intact when you save your movie.");
  top->Add(texts, 1);
  s->Add(top, 1, wxEXPAND | wxALL, 10);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxButton(this, kIdYes, "Yes"), 0, wxRIGHT, 6);
  row->Add(new wxButton(this, kIdNo, "No"), 0);
  s->Add(row, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizer(s);
  // Escape acts as the No button, so dismissing the question leaves the audio settings as they
  // were.
  SetEscapeId(kIdNo);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(IDYES); }, kIdYes);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(IDNO); }, kIdNo);
}

void InstallAudioCodecQuestion() {
  SetAudioCodecQuestion([](bool single) {
    // Before the application object exists there is no top window, and the dialog then opens
    // without a parent.
    CAudioCodecWarningDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, single);
    return dialog.DoModal() == IDYES;
  });
}
