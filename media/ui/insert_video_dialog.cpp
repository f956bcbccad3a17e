/*
 * Runs the dialog that sets how video or sound media are imported, converted or edited. The dialog
 * keeps the format, audio and import-as choices, and UpdateControls picks the notebook pages that
 * suit them. Each page copies its controls into a values object, corrects it and writes it back to
 * the controls; the first working core supplies what is displayed. SetMedia has to run before the
 * dialog is initialised, because the source size and first values come from that core. Nothing
 * reaches the working cores until OnOK, which applies the choices first and then the pages in the
 * sheet.
 */
#include "media/ui/insert_video_dialog.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "document/doc_obj.h"
#include "document/export_settings.h"
#include "files/file_dialog.h"
#include "files/file_location.h"
#include "files/file_tree.h"
#include "files/temp_files.h"
#include "imaging/image_files.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "model/mp3_formats.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "properties/images/picture_preview.h"
#include "properties/pages/assets_page.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

using namespace import_settings;

namespace {

// ---- small control helpers ----

wxChoice* MakeChoice(wxWindow* parent, int id, std::initializer_list<const char*> items) {
  // The order of the items matters, because the pages store the selected index as the setting. In
  // a compression menu, for instance, "MP3" is entry 2, and the code tests for compression == 2.
  auto* c = new wxChoice(parent, id);
  for (const char* item : items) c->Append(wxString::FromUTF8(item));
  return c;
}

wxTextCtrl* MakeEdit(wxWindow* parent, int id, int width = 60) {
  // Without wxTE_PROCESS_ENTER the field would send no wxEVT_TEXT_ENTER, and the handlers that
  // accept a value on Enter would not run.
  return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), wxTE_PROCESS_ENTER);
}

wxTextCtrl* MakeReadOnly(wxWindow* parent, int id) {
  return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(-1, -1), wxTE_READONLY);
}

wxStaticText* Label(wxWindow* parent, const char* text, int id = wxID_ANY) {
  return new wxStaticText(parent, id, wxString::FromUTF8(text));
}

wxSizer* Row(std::initializer_list<wxWindow*> windows) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (wxWindow* w : windows) row->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  return row;
}

template <class W>
W* Find(const wxWindow* parent, int id) {
  // Gives null both for an id that is not there and for a control of another class, so the helpers
  // below quietly do nothing in either case.
  return dynamic_cast<W*>(parent->FindWindow(id));
}

// The control's whole number, or `value` unchanged when it holds none.
void ReadInt(const wxWindow* parent, int id, int& value) {
  if (auto* t = Find<wxTextCtrl>(parent, id)) {
    long v = 0;
    // Text such as "12a" or an empty field fails to convert and leaves the old value. The clamp
    // matters where long has 64 bits: 3000000000 becomes 2000000000 instead of wrapping in the
    // cast to int.
    if (t->GetValue().Trim().Trim(false).ToLong(&v)) value = int(std::clamp<long>(v, -2000000000L, 2000000000L));
  }
}

void ReadDouble(const wxWindow* parent, int id, double& value) {
  if (auto* t = Find<wxTextCtrl>(parent, id)) {
    double v = 0;
    // ToCDouble expects a point as the decimal sign whatever the locale, so "2.5" is read and
    // "2,5" leaves the old value.
    if (t->GetValue().Trim().Trim(false).ToCDouble(&v)) value = v;
  }
}

void ShowInt(const wxWindow* parent, int id, int value) {
  // ChangeValue sends no text event, unlike SetValue, so showing a value is not mistaken for
  // typing.
  if (auto* t = Find<wxTextCtrl>(parent, id)) t->ChangeValue(wxString::Format("%d", value));
}

void ShowDouble(const wxWindow* parent, int id, double value) {
  if (auto* t = Find<wxTextCtrl>(parent, id)) t->ChangeValue(ToWx(ddx_text::Real(value)));
}

void ShowText(const wxWindow* parent, int id, const CString& text) {
  if (auto* t = Find<wxTextCtrl>(parent, id)) t->ChangeValue(ToWx(text));
}

void Select(const wxWindow* parent, int id, int index) {
  if (auto* c = Find<wxChoice>(parent, id)) c->SetSelection(index);
}

int Selection(const wxWindow* parent, int id, int fallback) {
  auto* c = Find<wxChoice>(parent, id);
  // An empty menu or one with nothing selected reports -1, which must not be stored as a setting;
  // the fallback, usually the current value, is returned instead.
  return c && c->GetSelection() >= 0 ? c->GetSelection() : fallback;
}

void SetCheck(const wxWindow* parent, int id, bool on) {
  if (auto* c = Find<CFlatCheckBox>(parent, id)) c->SetValue(on);
}

bool Checked(const wxWindow* parent, int id, bool fallback) {
  auto* c = Find<CFlatCheckBox>(parent, id);
  return c ? c->GetValue() : fallback;
}

void ShowId(wxWindow* parent, int id, bool show) {
  if (wxWindow* w = parent->FindWindow(id)) w->Show(show);
}

void EnableId(wxWindow* parent, int id, bool enable) {
  if (wxWindow* w = parent->FindWindow(id)) w->Enable(enable);
}

// Fills the insert into the text resource and returns the button pressed, such as IDYES, for the
// caller to compare.
int AskMessage(UINT textId, const CString& insert, UINT style) {
  MessageBoxRequest box;
  box.text = FormatString(textId, insert);
  box.caption = LoadString(7348);
  box.style = style;
  return Services().ShowMessageBox(box).answer;
}

}  // namespace

// ---- the preview ---------------------------------------------------------

CMediaPreview::CMediaPreview(wxWindow* parent, int id)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(240, 180), wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE) {
  // wxAutoBufferedPaintDC needs this style. It also stops the system from erasing the background
  // before the paint, which would flicker while the position line moves.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CMediaPreview::OnPaint, this);
}

void CMediaPreview::SetPicture(const std::vector<unsigned char>& bgra, int width, int height) {
  // The buffer needs four bytes a pixel: 400 by 120 takes 192000. A shorter one would make OnPaint
  // read past its end, so it counts as no picture, which is also how callers clear the preview.
  // The product is formed in size_t so that large sides do not overflow int.
  if (width <= 0 || height <= 0 || bgra.size() < size_t(width) * size_t(height) * 4) {
    m_bgra.clear();
    m_width = m_height = 0;
  } else {
    m_bgra = bgra;
    m_width = width, m_height = height;
  }
  Refresh();
}

void CMediaPreview::SetPosition(double share) {
  // The share runs from 0 at the left edge of the picture to 1 at the right; a negative value
  // hides the line.
  m_position = share;
  Refresh();
}

void CMediaPreview::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize area = GetClientSize();
  dc.SetBackground(*wxBLACK_BRUSH);
  dc.Clear();
  // A width of 0 means there is no picture. The black background is already drawn, so the area
  // does not keep old pixels.
  if (m_width <= 0 || area.x <= 0 || area.y <= 0) return;
  wxImage image(m_width, m_height, false);
  unsigned char* rgb = image.GetData();
  // The source is ordered blue, green, red, alpha while wxImage wants red, green, blue, so bytes 0
  // and 2 change places and alpha is dropped. Every byte of the image gets written, which is why
  // it was created without clearing.
  for (size_t i = 0, n = size_t(m_width) * size_t(m_height); i < n; ++i) {
    rgb[i * 3] = m_bgra[i * 4 + 2];
    rgb[i * 3 + 1] = m_bgra[i * 4 + 1];
    rgb[i * 3 + 2] = m_bgra[i * 4];
  }
  // Scaled to fit, its shape kept, centred.
  const double scale = std::min(double(area.x) / m_width, double(area.y) / m_height);
  // A picture of 400 by 120 in an area of 200 by 180 has the scale 0.5, the smaller of 0.5 and
  // 1.5, and is drawn 200 by 60 with y at 60. The lower bound of 1 keeps a very flat picture from
  // rounding down to a height of 0, which cannot be scaled to.
  const int w = std::max(1, int(m_width * scale)), h = std::max(1, int(m_height * scale));
  const int x = (area.x - w) / 2, y = (area.y - h) / 2;
  dc.DrawBitmap(wxBitmap(image.Scale(w, h, wxIMAGE_QUALITY_BILINEAR)), x, y);
  if (m_position >= 0) {
    dc.SetPen(wxPen(wxColour(220, 0, 0), 1));
    // The share is multiplied by w - 1 so that 1.0 lands on the last column of the picture and not
    // beside it. Shares above 1 are capped there.
    const int px = x + int(std::min(1.0, m_position) * (w - 1));
    dc.DrawLine(px, y, px, y + h);
  }
}

// ---- the pages with a preview ----------------------------------------------

CImportMediaPage::CImportMediaPage(UINT templateId, CInsertVideoDlg* dialog)
    : CXPropertyPage(templateId), m_dialog(dialog) {}

// The timer belongs to the page and its handler uses the page, so it must not outlive it. It is
// null when EndColumns never ran.
CImportMediaPage::~CImportMediaPage() {
  if (m_timer) m_timer->Stop();
  delete m_timer;
}

// Starts the left column. A page's CreateControls adds its own groups to the returned sizer and
// then has to hand it to EndColumns, which places it in the window beside the preview.
wxBoxSizer* CImportMediaPage::BeginColumns(const char* importedTitle, int importedId) {
  auto* left = new wxBoxSizer(wxVERTICAL);
  auto* importedBox = new wxStaticBoxSizer(wxVERTICAL, this, importedTitle);
  importedBox->Add(MakeReadOnly(this, importedId), 0, wxEXPAND);
  left->Add(importedBox, 0, wxEXPAND | wxBOTTOM, 4);
  return left;
}

void CImportMediaPage::EndColumns(wxBoxSizer* left, wxWindow* preview, int stopId, int playId) {
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  columns->Add(left, 1, wxEXPAND | wxALL, 4);
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(preview, 1, wxEXPAND);
  right->Add(Row({new wxButton(this, stopId, "Stop"), new wxButton(this, playId, "Play")}), 0, wxTOP, 4);
  columns->Add(right, 1, wxEXPAND | wxALL, 4);
  SetSizer(columns);
  // The shared code relabels the play button by this id, since each page has its own ids.
  m_playId = playId;
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PlayPause(); }, playId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { StopPreview(); }, stopId);
  m_timer = new wxTimer();
  m_timer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
}

void CImportMediaPage::PlayPause() {
  if (auto* play = Find<wxButton>(this, m_playId)) play->SetLabel(m_player.m_playing ? "Play" : "Pause");
  if (!m_dialog->GetWorkingCore() || !m_timer) return;
  if (m_player.m_playing) {
    m_timer->Stop();
    PausePreview();
    m_player.m_playing = false;
    return;
  }
  // RunPreview has to come before the flags are set: the video page looks at m_started to tell a
  // first start from going on after a pause.
  RunPreview();
  m_player.m_started = m_player.m_playing = true;
  // The audio page's Tick adds 0.2 seconds a call and so relies on this interval of 200
  // milliseconds. Change both together.
  m_timer->Start(200);
}

void CImportMediaPage::RunPreview() {
  // The sound starts at the stored position, so playing after a pause continues where the last
  // tick left it.
  if (PlaysSound()) m_hearing.Play(m_dialog->GetWorkingCore()->GetMedia(), m_player.m_position);
}

void CImportMediaPage::PausePreview() { m_hearing.Stop(); }

// Sound is heard in the preview when the media has any and "Import audio" is ticked, so the
// preview matches what will be imported.
bool CImportMediaPage::PlaysSound() const {
  const CMediaCharacter* core = m_dialog->GetWorkingCore();
  return core && core->GetMedia().HasAudio() && m_dialog->Choices().importAudio;
}

// Unlike a pause, this replaces the player state, so the next Play counts as a first start from
// position 0. It may be called when nothing plays, as happens when the user changes pages.
void CImportMediaPage::StopPreview() {
  if (m_timer) m_timer->Stop();
  m_hearing.Stop();
  // The state is reset before OnPreviewStopped, so a page that reacts there already sees a stopped
  // player.
  m_player = CPreviewPlayer();
  if (auto* play = Find<wxButton>(this, m_playId)) play->SetLabel("Play");
  OnPreviewStopped();
}

// ---- the Video page ------------------------------------------------------

void CImportVideoVideoPage::CreateControls() {
  wxBoxSizer* left = BeginColumns("Imported video properties", kIdImported);

  auto* settings = new wxStaticBoxSizer(wxVERTICAL, this, "Export settings for video");
  // The menu index is the stored quality mode, so entries cannot be reordered or inserted without
  // changing what existing values mean.
  settings->Add(Row({Label(this, "Quality:", kIdQualityLabel),
                     MakeChoice(this, kIdQualityMenu,
                                {"Adjust manually", "Custom bitrate", "Dial-Up (56.6 kbit/s)", "ISDN (64 kbit/s)",
                                 "Cable (512 kbit/s)", "ADSL (1.5 Mbit/s)", "T1 (3 Mbit/s)"})}));
  settings->Add(Row({Label(this, "Block width:", kIdBlockWidthLabel), MakeEdit(this, kIdBlockWidth, 40),
                     Label(this, "Block height:", kIdBlockHeightLabel), MakeEdit(this, kIdBlockHeight, 40)}));
  settings->Add(Row({Label(this, "Bitrate:", kIdBitRateLabel), MakeEdit(this, kIdBitRate, 70),
                     Label(this, "kbit/s", kIdBitRateUnit)}));
  auto* bar = new wxSlider(this, kIdQualityBar, 80, 1, 100, wxDefaultPosition, wxSize(120, -1));
  bar->SetTickFreq(25);
  settings->Add(Row({Label(this, "Low", kIdLow), bar, Label(this, "High", kIdHigh), MakeEdit(this, kIdQuality, 40)}));
  settings->Add(Label(this, "Frame size for compressed video:"), 0, wxTOP, 4);
  settings->Add(Row({Label(this, "Width:"), MakeEdit(this, kIdFrameWidth, 40), Label(this, "%"),
                     Label(this, "Height:"), MakeEdit(this, kIdFrameHeight, 40), Label(this, "%"),
                     new CFlatCheckBox(this, kIdFrameLink, "Link")}));
  settings->Add(Label(this, "Size on stage:", kIdStageLabel), 0, wxTOP, 4);
  settings->Add(Row({MakeEdit(this, kIdStageWidth, 50), MakeChoice(this, kIdStageWidthUnit, {"%", "pixel"}),
                     MakeEdit(this, kIdStageHeight, 50), MakeChoice(this, kIdStageHeightUnit, {"%", "pixel"}),
                     new CFlatCheckBox(this, kIdStageLink, "Link")}));
  auto* spin = new wxSpinButton(this, 2071, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  spin->SetRange(0, 1000);
  settings->Add(Row({Label(this, "Keyframe interval:"), MakeEdit(this, kIdKeyframe, 50), spin, Label(this, "seconds")}));
  settings->Add(new CFlatCheckBox(this, kIdDeepMotion, "Deep motion detection"));
  settings->Add(new CFlatCheckBox(this, kIdTwoPass, "2 pass encoding"));
  left->Add(settings, 0, wxEXPAND | wxBOTTOM, 4);
  auto* exportedBox = new wxStaticBoxSizer(wxVERTICAL, this, "Exported video properties");
  exportedBox->Add(MakeReadOnly(this, kIdExported), 0, wxEXPAND);
  left->Add(exportedBox, 0, wxEXPAND);
  m_picture = new CPicture(this, kIdPreview, true);
  EndColumns(left, m_picture, kIdStop, kIdPlay);

  // The fields are taken over on Enter or when they lose the focus, not at each keystroke:
  // ValidateValues writes the corrected numbers back and would change a half-typed one under the
  // user's hands.
  for (int id : {int(kIdBlockWidth), int(kIdBlockHeight), int(kIdBitRate), int(kIdQuality), int(kIdFrameWidth),
                 int(kIdFrameHeight), int(kIdStageWidth), int(kIdStageHeight), int(kIdKeyframe)}) {
    if (wxWindow* w = FindWindow(id)) {
      w->Bind(wxEVT_KILL_FOCUS, &CImportVideoVideoPage::OnEditDone, this);
      w->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { ValidateValues(); });
    }
  }
  // An encoded size already worked out belongs to the old settings. It is marked unknown first,
  // because the refresh at the end of ValidateValues passes that state to the text about the
  // exported video.
  auto edited = [this](wxCommandEvent&) {
    m_dialog->SetEncodedSizeKnown(false);
    ValidateValues();
  };
  Bind(wxEVT_CHOICE, edited, kIdQualityMenu);
  Bind(wxEVT_CHECKBOX, edited, kIdFrameLink);
  Bind(wxEVT_CHECKBOX, edited, kIdStageLink);
  Bind(wxEVT_CHECKBOX, edited, kIdTwoPass);
  // A tick needs no range check, so this path reads and refreshes without Validate.
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    m_dialog->SetEncodedSizeKnown(false);
    ReadValues();
    RefreshValues();
  }, kIdDeepMotion);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    ReadValues();
    m_values.SetStageWidthUnit(Selection(this, kIdStageWidthUnit, 0), m_dialog->GetSourceWidth());
    m_dialog->SetEncodedSizeKnown(false);
    ShowValues();
    RefreshValues();
  }, kIdStageWidthUnit);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    ReadValues();
    m_values.SetStageHeightUnit(Selection(this, kIdStageHeightUnit, 0), m_dialog->GetSourceHeight());
    m_dialog->SetEncodedSizeKnown(false);
    ShowValues();
    RefreshValues();
  }, kIdStageHeightUnit);
  // The slider's number goes straight into the values. Calling ReadValues here would bring back
  // the old quality from the edit field, which still shows it; the refresh then updates the field.
  Bind(wxEVT_SLIDER, [this](wxCommandEvent& e) {
    m_values.quality = e.GetInt();
    m_dialog->SetEncodedSizeKnown(false);
    RefreshValues();
  }, kIdQualityBar);
  spin->Bind(wxEVT_SPIN, [this](wxSpinEvent& e) {
    // Reading first keeps what was typed in the other fields. The interval is set afterwards,
    // since ReadValues would replace it with the text in its own field.
    ReadValues();
    m_values.keyframeInterval = std::clamp(double(e.GetPosition()), 0.0, 1000.0);
    ShowDouble(this, kIdKeyframe, m_values.keyframeInterval);
  });
}

void CImportVideoVideoPage::OnEditDone(wxFocusEvent& e) {
  // Skip passes the event on, so the text control still does its own handling of the lost focus.
  e.Skip();
  m_dialog->SetEncodedSizeKnown(false);
  ValidateValues();
}

// A field without a valid number, or a menu without a selection, leaves its value as it was. No
// ranges are checked here; that is left to Validate.
void CImportVideoVideoPage::ReadValues() {
  ReadInt(this, kIdStageWidth, m_values.stageWidth);
  ReadInt(this, kIdStageHeight, m_values.stageHeight);
  m_values.stageWidthUnit = Selection(this, kIdStageWidthUnit, m_values.stageWidthUnit);
  m_values.stageHeightUnit = Selection(this, kIdStageHeightUnit, m_values.stageHeightUnit);
  m_values.stageLink = Checked(this, kIdStageLink, m_values.stageLink);
  ReadInt(this, kIdFrameWidth, m_values.frameWidth);
  ReadInt(this, kIdFrameHeight, m_values.frameHeight);
  m_values.frameLink = Checked(this, kIdFrameLink, m_values.frameLink);
  ReadInt(this, kIdBlockWidth, m_values.blockWidth);
  ReadInt(this, kIdBlockHeight, m_values.blockHeight);
  m_values.deepMotion = Checked(this, kIdDeepMotion, m_values.deepMotion);
  m_values.twoPass = Checked(this, kIdTwoPass, m_values.twoPass);
  m_values.qualityMode = Selection(this, kIdQualityMenu, m_values.qualityMode);
  ReadInt(this, kIdBitRate, m_values.bitRate);
  ReadInt(this, kIdQuality, m_values.quality);
  ReadDouble(this, kIdKeyframe, m_values.keyframeInterval);
}

void CImportVideoVideoPage::ShowValues() {
  ShowInt(this, kIdStageWidth, m_values.stageWidth);
  ShowInt(this, kIdStageHeight, m_values.stageHeight);
  Select(this, kIdStageWidthUnit, m_values.stageWidthUnit);
  Select(this, kIdStageHeightUnit, m_values.stageHeightUnit);
  SetCheck(this, kIdStageLink, m_values.stageLink);
  ShowInt(this, kIdFrameWidth, m_values.frameWidth);
  ShowInt(this, kIdFrameHeight, m_values.frameHeight);
  SetCheck(this, kIdFrameLink, m_values.frameLink);
  ShowInt(this, kIdBlockWidth, m_values.blockWidth);
  ShowInt(this, kIdBlockHeight, m_values.blockHeight);
  SetCheck(this, kIdDeepMotion, m_values.deepMotion);
  SetCheck(this, kIdTwoPass, m_values.twoPass);
  Select(this, kIdQualityMenu, m_values.qualityMode);
  ShowInt(this, kIdBitRate, m_values.bitRate);
  ShowInt(this, kIdQuality, m_values.quality);
  ShowDouble(this, kIdKeyframe, m_values.keyframeInterval);
  // The slider and the edit field show the same quality, so both are set here. Setting the slider
  // from code sends no slider event and so does not loop back.
  if (auto* bar = Find<wxSlider>(this, kIdQualityBar)) bar->SetValue(m_values.quality);
}

// Loads the values from the first working core, so edits on this page that were not applied yet
// are replaced. UpdateControls calls it when the pages are reloaded, not on each change of a
// choice.
void CImportVideoVideoPage::Fill() {
  CMediaCharacter* core = m_dialog->GetWorkingCore();
  if (!core) return;
  m_values.Fill(*core);
  ShowText(this, kIdImported, core->GetVideoInfoText(false));
  m_player = CPreviewPlayer();
  ShowFrame();
  ShowValues();
  RefreshValues();
}

// The full round for an edit: controls to values, correction against the source size, then back to
// the controls, so the user sees the number that will really be used.
void CImportVideoVideoPage::ValidateValues() {
  ReadValues();
  m_values.Validate(m_dialog->GetSourceWidth(), m_dialog->GetSourceHeight());
  ShowValues();
  RefreshValues();
}

void CImportVideoVideoPage::RefreshValues() {
  const SDialogChoices& dialog = m_dialog->Choices();
  // The values first follow the dialog's choices, because the look worked out next depends on
  // both. Taken the other way round, controls could be shown for a setting that has just changed.
  m_values.FollowDialog(dialog);
  const SVideoPageLook look = SVideoPageLook::Of(m_values, dialog);
  for (int id : {int(kIdBlockWidthLabel), int(kIdBlockWidth), int(kIdBlockHeightLabel), int(kIdBlockHeight)})
    ShowId(this, id, look.blockSize);
  for (int id : {int(kIdQualityLabel), int(kIdQualityMenu)}) ShowId(this, id, look.qualityMenu);
  for (int id : {int(kIdLow), int(kIdQualityBar), int(kIdHigh), int(kIdQuality)}) ShowId(this, id, look.manualQuality);
  for (int id : {int(kIdBitRateLabel), int(kIdBitRate), int(kIdBitRateUnit)}) ShowId(this, id, look.bitRate);
  ShowId(this, kIdTwoPass, look.twoPass);
  for (int id : {int(kIdStageLabel), int(kIdStageWidth), int(kIdStageWidthUnit), int(kIdStageHeight),
                 int(kIdStageHeightUnit), int(kIdStageLink)})
    ShowId(this, id, look.stageSize);
  // Hiding and disabling are separate: the look first decides which controls appear, then which of
  // them accept input. The two height fields and deep motion have flags of their own.
  for (int id : {int(kIdBlockWidth), int(kIdBlockHeight), int(kIdQualityMenu), int(kIdQualityBar), int(kIdQuality),
                 int(kIdBitRate), int(kIdStageWidth), int(kIdStageWidthUnit), int(kIdStageLink), int(kIdKeyframe)})
    EnableId(this, id, look.settingsEnabled);
  EnableId(this, kIdFrameHeight, look.frameHeightEnabled);
  EnableId(this, kIdStageHeight, look.stageHeightEnabled);
  EnableId(this, kIdStageHeightUnit, look.stageHeightEnabled);
  EnableId(this, kIdDeepMotion, look.deepMotionEnabled);
  ShowText(this, kIdExported,
           m_values.ExportedText(dialog, m_dialog->GetSourceWidth(), m_dialog->GetSourceHeight(),
                                 m_dialog->IsEncodedSizeKnown(), m_dialog->GetEncodedSize()));
  // FollowDialog may have changed values, so they are written back to the controls. The layout
  // follows because hidden controls give up their space.
  ShowValues();
  Layout();
}

void CImportVideoVideoPage::ShowFrame() {
  // The video waits on its first picture.
  const CMediaCharacter* core = m_dialog->GetWorkingCore();
  if (core && m_picture) m_picture->SetMedia(&core->GetMedia(), CPicture::kMediaStopped | CPicture::kMediaSilent);
}

void CImportVideoVideoPage::RunPreview() {
  const CMediaCharacter* core = m_dialog->GetWorkingCore();
  if (!core || !m_picture) return;
  // The first start plays the video with its sound (when it is imported);
  // later ones go on from where it paused.
  if (m_player.m_started)
    m_picture->RunPlayer();
  else
    m_picture->SetMedia(&core->GetMedia(), PlaysSound() ? 0 : CPicture::kMediaSilent);
}

void CImportVideoVideoPage::PausePreview() {
  if (m_picture) m_picture->PausePlayer();
}

void CImportVideoVideoPage::Tick() {
  const CMediaCharacter* core = m_dialog->GetWorkingCore();
  if (!core || !m_picture) return;
  // The player counts in milliseconds while the stored position is in seconds: 1500 becomes 1.5.
  const long position = m_picture->GetPlayerPosition();
  m_player.m_position = position / 1000.0;
  // At the end the video waits at its start again.
  if (position >= long(core->GetMedia().GetVideoDuration() * 1000) || !m_picture->IsPlayerPlaying()) {
    // This also runs when the player has stopped before the end. m_started is left set, so the
    // next Play resumes the loaded player rather than loading the media again; the seek to 0 is
    // what makes it begin at the start.
    m_timer->Stop();
    m_picture->PausePlayer();
    m_picture->SeekPlayer(0);
    m_player.m_playing = false;
    m_player.m_position = 0;
    if (auto* play = Find<wxButton>(this, kIdPlay)) play->SetLabel("Play");
  }
}

void CImportVideoVideoPage::Apply() {
  // Validating once more picks up a field that still has the focus, and clears up its number
  // before it is stored. The same values then go to every working core, though they were shown for
  // the first one.
  ValidateValues();
  for (size_t i = 0; i < m_dialog->GetWorkingCoreCount(); ++i)
    if (CMediaCharacter* core = m_dialog->GetWorkingCore(i)) m_values.Apply(*core);
}

// ---- the Audio page ------------------------------------------------------

void CImportVideoAudioPage::CreateControls() {
  wxBoxSizer* left = BeginColumns("Imported sound properties", kIdImported);
  auto* group = new wxStaticBoxSizer(new wxStaticBox(this, kIdGroup, "Export settings for sound"), wxVERTICAL);
  group->Add(Row({Label(this, "Compression:"), MakeChoice(this, kIdCompression, {"None", "ADPCM", "MP3"})}));
  group->Add(Row({Label(this, "Channels:"), MakeChoice(this, kIdChannels, {"1 = Mono", "2 = Stereo"})}));
  group->Add(Row({Label(this, "Sample rate:"),
                  MakeChoice(this, kIdRate, {"5.5125 kHz", "11.025 kHz", "22.050 kHz", "44.100 kHz"})}));
  group->Add(Row({Label(this, "Sample size:", kIdSampleSizeLabel), MakeChoice(this, kIdSampleSize, {"8 bit", "16 bit"}),
                  MakeChoice(this, kIdAdpcmBits, {"2 bits", "3 bits", "4 bits", "5 bits"})}));
  // Both bit rate menus start empty. Their entries depend on the sample rate and channels, so
  // FillMp3List and FillTrackList build them.
  auto* bitRate = new wxChoice(this, kIdBitRate, wxDefaultPosition, wxSize(220, -1));
  group->Add(Row({Label(this, "Bitrate:", kIdBitRateLabel), bitRate}));
  left->Add(group, 0, wxEXPAND | wxBOTTOM, 4);
  auto* track =
      new wxStaticBoxSizer(new wxStaticBox(this, kIdTrackGroup, "Export settings for Soundtracks"), wxVERTICAL);
  track->Add(Row({Label(this, "Compression:", kIdTrackCompressionLabel),
                  MakeChoice(this, kIdTrackCompression, {"None", "ADPCM", "MP3"})}));
  track->Add(Row({Label(this, "Channels:", kIdTrackChannelsLabel),
                  MakeChoice(this, kIdTrackChannels, {"Lowest", "1 = Mono", "2 = Stereo", "Highest"})}));
  track->Add(Row({Label(this, "Sample rate:", kIdTrackRateLabel),
                  MakeChoice(this, kIdTrackRate,
                             {"Lowest", "5.5125 kHz", "11.025 kHz", "22.050 kHz", "44.100 kHz", "Highest"})}));
  track->Add(Row({Label(this, "Sample size:", kIdTrackSampleSizeLabel),
                  MakeChoice(this, kIdTrackSampleSize, {"8 bit", "16 bit"}),
                  MakeChoice(this, kIdTrackAdpcmBits, {"2 bits", "3 bits", "4 bits", "5 bits"})}));
  auto* trackBitRate = new wxChoice(this, kIdTrackBitRate, wxDefaultPosition, wxSize(220, -1));
  track->Add(Row({Label(this, "Bitrate:", kIdTrackBitRateLabel), trackBitRate}));
  left->Add(track, 0, wxEXPAND | wxBOTTOM, 4);
  auto* exportedBox = new wxStaticBoxSizer(wxVERTICAL, this, "Exported sound properties");
  exportedBox->Add(MakeReadOnly(this, kIdExported), 0, wxEXPAND);
  left->Add(exportedBox, 0, wxEXPAND | wxBOTTOM, 4);
  // The warnings are created in any case, and RefreshValues shows the ones that apply.
  left->Add(Label(this, "!", kIdWarningIcon));
  left->Add(Label(this, "Sample rate 44.1kHz is unavailable.", kIdRateWarning));
  left->Add(Label(this, "No MP3 codec is found which is required for sound export.", kIdNoEncoder));
  left->Add(Label(this, "for information about how to obtain a codec", kIdNoEncoderHow));
  left->Add(Label(this, "which supports MP3 export", kIdNoEncoderWhich));
  m_preview = new CMediaPreview(this, kIdPreview);
  EndColumns(left, m_preview, kIdStop, kIdPlay);

  // The two groups have separate handlers, because the first edits the settings of the media and
  // the second those of the movie's soundtrack.
  for (int id : {int(kIdCompression), int(kIdChannels), int(kIdRate), int(kIdSampleSize), int(kIdAdpcmBits),
                 int(kIdBitRate)})
    Bind(wxEVT_CHOICE, &CImportVideoAudioPage::OnChoice, this, id);
  for (int id : {int(kIdTrackCompression), int(kIdTrackChannels), int(kIdTrackRate), int(kIdTrackSampleSize),
                 int(kIdTrackAdpcmBits), int(kIdTrackBitRate)})
    Bind(wxEVT_CHOICE, &CImportVideoAudioPage::OnTrackChoice, this, id);
}

void CImportVideoAudioPage::ReadValues() {
  const int compression = Selection(this, kIdCompression, m_values.compression);
  // A compression the menu does not offer now is not taken.
  if (m_values.CompressionEnabled(compression, m_dialog->Choices())) m_values.compression = compression;
  // Menu positions are turned into flags: entry 1 of the channels is stereo and entry 1 of the
  // sample size is 16 bit.
  m_values.stereo = Selection(this, kIdChannels, m_values.stereo ? 1 : 0) == 1;
  m_values.rateIndex = Selection(this, kIdRate, m_values.rateIndex);
  m_values.sixteenBit = Selection(this, kIdSampleSize, m_values.sixteenBit ? 1 : 0) == 1;
  m_values.adpcmIndex = Selection(this, kIdAdpcmBits, m_values.adpcmIndex);
  const int trackCompression = Selection(this, kIdTrackCompression, m_track.compression);
  // The current compression is kept even if it is not available at present, so merely reading the
  // page does not change a movie's setting. A different one has to be available.
  if (trackCompression == m_track.compression || SSoundtrackPageValues::CompressionEnabled(trackCompression))
    m_track.compression = trackCompression;
  m_track.channelKind = Selection(this, kIdTrackChannels, m_track.channelKind);
  const int rateKind = Selection(this, kIdTrackRate, m_track.rateKind);
  // RateEnabled is asked after the compression and channels have been taken over, so it judges the
  // new combination. A rate it turns down leaves the old one.
  if (m_track.RateEnabled(rateKind)) m_track.rateKind = rateKind;
  m_track.sixteenBit = Selection(this, kIdTrackSampleSize, m_track.sixteenBit ? 1 : 0) == 1;
  m_track.adpcmIndex = Selection(this, kIdTrackAdpcmBits, m_track.adpcmIndex);
}

void CImportVideoAudioPage::OnTrackChoice(wxCommandEvent& e) {
  if (e.GetId() == kIdTrackBitRate) {
    // The entry is looked up in m_trackFormats now, because FillTrackList below clears and
    // rebuilds both. Without a valid entry the format becomes -1.
    const int at = Selection(this, kIdTrackBitRate, -1);
    m_track.mp3Format = at >= 0 && at < int(m_trackFormats.size()) ? m_trackFormats[size_t(at)] : -1;
  }
  ReadValues();
  m_track.Adjust();
  RefreshValues();
  // The list is rebuilt last, from the values that Adjust has settled.
  FillTrackList();
}

void CImportVideoAudioPage::FillTrackList() {
  auto* list = Find<wxChoice>(this, kIdTrackBitRate);
  CDocObj* movie = m_dialog->GetMovie();
  if (!list) return;
  list->Clear();
  // The menu and m_trackFormats are parallel: entry 3 of one describes element 3 of the other.
  // They are cleared and filled together, or OnTrackChoice would pick the wrong format.
  m_trackFormats.clear();
  if (m_track.compression != 2 || !movie) return;
  // The rate and channels the movie's soundtrack comes to with this
  // media's own choice counted.
  const int rate = movie->ResolveSampleRate(m_track.rateKind, true, nullptr, 0);
  const int channels = movie->ResolveChannels(m_track.channelKind, true, nullptr, 0);
  const SMp3FormatChoices choices =
      ListMP3FormatChoices(SSoundtrackPageValues::Mp3ListRateIndex(rate), channels, m_track.mp3Format);
  for (const CString& d : choices.descriptions) list->Append(ToWx(d));
  m_trackFormats = choices.formats;
  // The earlier format may not exist at the new rate or channels. The stored format therefore
  // follows the entry that is really selected, and stays as it was when none is.
  if (choices.selectedEntry >= 0) {
    list->SetSelection(choices.selectedEntry);
    m_track.mp3Format = choices.selection;
  }
}

void CImportVideoAudioPage::OnChoice(wxCommandEvent& e) {
  // The MP3 format is resolved through the list as it stood when the user chose, before
  // FillMp3List replaces it. ReadValues leaves the format out for this reason.
  if (e.GetId() == kIdBitRate) {
    const int at = Selection(this, kIdBitRate, -1);
    m_values.mp3Format = at >= 0 && at < int(m_mp3Formats.size()) ? m_mp3Formats[size_t(at)] : -1;
  }
  ReadValues();
  // Adjust may alter the values just read, so it has to come before the list of bit rates is built
  // from compression, rate and channels.
  if (CMediaCharacter* core = m_dialog->GetWorkingCore()) m_values.Adjust(m_dialog->Choices(), *core);
  FillMp3List();
  RefreshValues();
  FillTrackList();
}

void CImportVideoAudioPage::FillMp3List() {
  auto* list = Find<wxChoice>(this, kIdBitRate);
  if (!list) return;
  list->Clear();
  m_mp3Formats.clear();
  if (m_values.compression != 2) return;
  // The list counts rates one higher than the menu does: 22.050 kHz is menu entry 2 and is passed
  // as 3.
  const SMp3FormatChoices choices = ListMP3FormatChoices(m_values.rateIndex + 1, m_values.stereo ? 2 : 1,
                                                         m_values.mp3Format);
  for (const CString& d : choices.descriptions) list->Append(ToWx(d));
  m_mp3Formats = choices.formats;
  if (choices.selectedEntry >= 0) {
    list->SetSelection(choices.selectedEntry);
    m_values.mp3Format = choices.selection;
  }
}

void CImportVideoAudioPage::ShowValues() {
  Select(this, kIdCompression, m_values.compression);
  Select(this, kIdChannels, m_values.stereo ? 1 : 0);
  Select(this, kIdRate, m_values.rateIndex);
  Select(this, kIdSampleSize, m_values.sixteenBit ? 1 : 0);
  Select(this, kIdAdpcmBits, m_values.adpcmIndex);
  Select(this, kIdTrackCompression, m_track.compression);
  Select(this, kIdTrackChannels, m_track.channelKind);
  Select(this, kIdTrackRate, m_track.rateKind);
  Select(this, kIdTrackSampleSize, m_track.sixteenBit ? 1 : 0);
  Select(this, kIdTrackAdpcmBits, m_track.adpcmIndex);
}

void CImportVideoAudioPage::Fill() {
  CMediaCharacter* core = m_dialog->GetWorkingCore();
  if (!core) return;
  m_values.Fill(*core);
  // The movie's soundtrack settings are loaded once. Fill runs again whenever the pages are
  // reloaded, and loading them again would throw away what the user changed in that group. The
  // sample size found here is kept, so that Apply can tell whether it was changed.
  if (!m_trackFilled) {
    if (CDocObj* movie = m_dialog->GetMovie()) m_track.Fill(*movie);
    m_trackFilled = true;
    m_trackSixteenFilled = m_track.sixteenBit;
  }
  m_track.Adjust();
  ShowText(this, kIdImported, core->GetAudioInfoText(false));
  m_player = CPreviewPlayer();
  ShowWaveform();
  if (m_preview) m_preview->SetPosition(-1);
  // The values are adjusted to the dialog's choices before the MP3 list is built, as the list
  // depends on them.
  m_values.Adjust(m_dialog->Choices(), *core);
  FillMp3List();
  RefreshValues();
}

void CImportVideoAudioPage::ShowWaveform() {
  CMediaCharacter* core = m_dialog->GetWorkingCore();
  if (!core || !m_preview) return;
  std::vector<BYTE> picture;
  // Until the waveform is ready the picture stays empty, and SetPicture takes an empty buffer as
  // no picture. The 400 by 120 here must match the size passed below.
  if (core->GetMedia().PrepareWaveform(m_waveformReady.Trigger())) core->GetMedia().DrawWaveform(picture, 400, 120);
  m_preview->SetPicture(picture, 400, 120);
}

void CImportVideoAudioPage::RefreshValues() {
  CMediaCharacter* core = m_dialog->GetWorkingCore();
  if (!core) return;
  const SDialogChoices& dialog = m_dialog->Choices();
  m_values.Adjust(dialog, *core);
  m_track.Adjust();
  // The soundtrack group needs both choices that make use of it and a movie to store its settings
  // in. Without either, its controls are hidden below and Apply leaves the movie alone.
  const bool trackInUse = SSoundtrackPageValues::InUse(dialog) && m_dialog->GetMovie();
  const bool noEncoder = m_values.ShowsNoEncoderWarning();
  // The warning about 44.1 kHz can come from the media's own settings or from an MP3 soundtrack.
  // The soundtrack's reason is dropped when no encoder is found, since that message already covers
  // it.
  const bool rateWarning =
      m_values.ShowsRateWarning() ||
      (trackInUse && !noEncoder && m_track.compression == 2 && !IsMP3SampleRateAvailable(44100));
  ShowId(this, kIdWarningIcon, noEncoder || rateWarning);
  ShowId(this, kIdNoEncoder, noEncoder);
  ShowId(this, kIdNoEncoderHow, noEncoder);
  ShowId(this, kIdNoEncoderWhich, noEncoder);
  ShowId(this, kIdRateWarning, rateWarning);
  // Each compression has its own detail: 0 shows the sample size, 1 the ADPCM bits and 2 the MP3
  // bit rate. The sample size label serves the first two.
  const int c = m_values.compression;
  ShowId(this, kIdBitRateLabel, c == 2);
  ShowId(this, kIdBitRate, c == 2);
  ShowId(this, kIdAdpcmBits, c == 1);
  ShowId(this, kIdSampleSizeLabel, c == 0 || c == 1);
  ShowId(this, kIdSampleSize, c == 0);
  const int t = m_track.compression;
  for (int id : {int(kIdTrackGroup), int(kIdTrackCompressionLabel), int(kIdTrackCompression),
                 int(kIdTrackChannelsLabel), int(kIdTrackChannels), int(kIdTrackRateLabel), int(kIdTrackRate)})
    ShowId(this, id, trackInUse);
  ShowId(this, kIdTrackBitRateLabel, trackInUse && t == 2);
  ShowId(this, kIdTrackBitRate, trackInUse && t == 2);
  ShowId(this, kIdTrackAdpcmBits, trackInUse && t == 1);
  ShowId(this, kIdTrackSampleSizeLabel, trackInUse && t == 0);
  ShowId(this, kIdTrackSampleSize, trackInUse && t == 0);
  if (wxWindow* box = FindWindow(kIdGroup)) box->SetLabel(ToWx(SAudioPageValues::GroupTitle(dialog)));
  ShowText(this, kIdExported, m_values.ExportedText(*core));
  // Adjust may have changed values above, so the menus are set again to agree with what will be
  // stored.
  ShowValues();
  Layout();
}

void CImportVideoAudioPage::Tick() {
  CMediaCharacter* core = m_dialog->GetWorkingCore();
  if (!core) return;
  const double duration = core->GetMedia().GetAudioDuration();
  // The position is counted by ticks of 0.2 seconds and not asked from the sound. For a sound of
  // 10 seconds, five ticks give 1.0 and put the line at a share of 0.1.
  m_player.m_position += 0.2;
  // A duration of 0 ends the preview at the first tick, which also keeps it out of the division
  // below.
  if (m_player.m_position >= duration || duration <= 0) {
    StopPreview();
    return;
  }
  if (m_preview) m_preview->SetPosition(m_player.m_position / duration);
}

void CImportVideoAudioPage::OnPreviewStopped() {
  if (m_preview) m_preview->SetPosition(-1);
}

void CImportVideoAudioPage::Apply() {
  ReadValues();
  CMediaCharacter* first = m_dialog->GetWorkingCore();
  if (!first) return;
  // The values are adjusted once, against the first core, and the same result is applied to all
  // the working cores.
  m_values.Adjust(m_dialog->Choices(), *first);
  for (size_t i = 0; i < m_dialog->GetWorkingCoreCount(); ++i)
    if (CMediaCharacter* core = m_dialog->GetWorkingCore(i)) m_values.Apply(*core);
  // The soundtrack settings the group showed go to the movie (an embedded
  // import edits them as a placed media's details do).
  CDocObj* movie = m_dialog->GetMovie();
  if (!movie || !SSoundtrackPageValues::InUse(m_dialog->Choices())) return;
  m_track.Adjust();
  SMovieExportValues v;
  // The movie's current export values are read first, so writing the structure back changes just
  // the five soundtrack fields set here.
  movie->ReadExportValues(v);
  v.soundCompression = m_track.compression;
  v.soundSampleRateIndex = m_track.rateKind;
  v.soundChannelsIndex = m_track.channelKind;
  // The menu begins at 2 bits, so entry 0 stands for 2 and entry 3 for 5. The movie stores the
  // number of bits.
  v.soundAdpcmBits = m_track.adpcmIndex + 2;
  v.soundBitRate = m_track.mp3Format;
  movie->WriteExportValues(v);
  // A sample size resolved from the sounds stays so unless changed here.
  if (m_track.sixteenBit != m_trackSixteenFilled) movie->SetSoundtrackSampleSizeKind(m_track.sixteenBit ? 2 : 1);
}

// ---- the FLV output page -------------------------------------------------

CImportVideoFLVPage::CImportVideoFLVPage(CInsertVideoDlg* dialog) : CXPropertyPage(kTemplateId), m_dialog(dialog) {}

void CImportVideoFLVPage::CreateControls() {
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* name = new wxTextCtrl(this, kIdFileName, wxString(), wxDefaultPosition, wxSize(360, -1), wxTE_PROCESS_ENTER);
  s->Add(Row({Label(this, "Filename:"), name, new wxButton(this, kIdBrowse, "...", wxDefaultPosition, wxSize(32, -1))}),
         0, wxALL, 4);
  s->Add(Row({Label(this, "Framerate:"), MakeEdit(this, kIdFrameRate), Label(this, "frames per second")}), 0, wxALL, 4);
  s->Add(Label(this, "Navigation:"), 0, wxLEFT | wxTOP, 4);
  // wxRB_GROUP opens a new group, and the next radio button joins it, so selecting one clears the
  // other.
  s->Add(new CFlatRadioButton(this, kIdEachKeyframe, "At each keyframe", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
         wxLEFT, 12);
  s->Add(Row({new CFlatRadioButton(this, kIdRepeating, "Repeating every"), MakeEdit(this, kIdInterval),
              Label(this, "seconds")}),
         0, wxLEFT, 12);
  // The player controls around an imported video: the components of the
  // two folders, and the chosen one's picture.
  s->Add(Label(this, "Controls:", kIdControlsLabel), 0, wxLEFT | wxTOP, 4);
  auto* controls = new wxBoxSizer(wxHORIZONTAL);
  m_controls = new wxTreeCtrl(this, kIdControls, wxDefaultPosition, wxSize(300, 200),
                              wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_LINES_AT_ROOT);
  controls->Add(m_controls, 1, wxEXPAND | wxRIGHT, 8);
  m_controlsPreview = new CMediaPreview(this, kIdControlsPreview);
  m_controlsPreview->SetMinSize(wxSize(200, 150));
  controls->Add(m_controlsPreview, 0, wxEXPAND);
  s->Add(controls, 1, wxEXPAND | wxALL, 4);
  // The choice of controls exists in import mode alone. ReadControls tests the same mode, so in
  // the other modes the hidden tree counts as no choice.
  if (m_dialog->Choices().mode == kImport) {
    FillControls();
  } else {
    for (int id : {int(kIdControlsLabel), int(kIdControls), int(kIdControlsPreview)})
      if (wxWindow* w = FindWindow(id)) w->Hide();
  }
  // Bound after the tree is filled, so the selection made by FillControls does not come through
  // here; FillControls reads the choice and shows the picture itself.
  m_controls->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) {
    ReadControls();
    ShowControlsPreview();
  });
  SetSizer(s);
  name->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    ReadAndShow();
  });
  name->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { ReadAndShow(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, kIdBrowse);
}

void CImportVideoFLVPage::ReadValues() {
  if (auto* t = Find<wxTextCtrl>(this, kIdFileName)) m_fileName = FromWx(t->GetValue());
  ReadDouble(this, kIdFrameRate, m_frameRate);
  // Mode 1 places navigation points at a repeating interval, mode 0 at each keyframe. The interval
  // is read in both modes, so it is not lost when the user switches.
  if (auto* r = Find<CFlatRadioButton>(this, kIdRepeating)) m_navigationMode = r->GetValue() ? 1 : 0;
  ReadDouble(this, kIdInterval, m_navigationInterval);
  m_fileName = NormalizeFlvName(m_fileName, m_dialog->GetSourcePath());
  ReadControls();
}

namespace {

// A components tree item's file (folders and "None" have none).
struct ControlsItem : wxTreeItemData {
  // The tree control owns its item data and deletes it with the item, so nothing here frees these
  // objects.
  explicit ControlsItem(const CString& p) : path(p) {}
  CString path;
};

}  // namespace

void CImportVideoFLVPage::FillControls() {
  if (!m_controls) return;
  m_controls->DeleteAllItems();
  const wxTreeItemId root = m_controls->AddRoot(wxString());
  // The component tree has to be loaded before its items are built, or there would be nothing to
  // list.
  LoadContentTreeIfEmpty(EContentTree::kComponents);
  CComponentsLocation location;
  const CString playback = location.GetPlaybackControlsFolderName(), player = location.GetPlayerComponentFolderName();
  SFileTreeFill fill = GetContentTree(EContentTree::kComponents)
                           .BuildTreeItems(true, CFileTree::kTreeNoneItem | CFileTree::kTreeNoRootFiles, false,
                                           {playback, player});
  // "None", then the playback control sets, then the players.
  auto rank = [&](const SFileTreeItem& item) { return !item.HasRecord() ? 0 : item.text == playback ? 1 : 2; };
  // The stable sort moves whole groups and keeps the order the items already had within each one.
  std::stable_sort(fill.items.begin(), fill.items.end(),
                   [&](const SFileTreeItem& a, const SFileTreeItem& b) { return rank(a) < rank(b); });
  wxTreeItemId selected;
  // The function calls itself for the children, so it needs a named std::function; an auto lambda
  // could not refer to itself this way.
  std::function<void(const wxTreeItemId&, const std::vector<SFileTreeItem>&)> insert =
      [&](const wxTreeItemId& parent, const std::vector<SFileTreeItem>& items) {
        for (const SFileTreeItem& item : items) {
          // An entry without a path gets no data, and ReadControls treats such an item as no
          // choice.
          const wxTreeItemId id = m_controls->AppendItem(parent, ToWx(item.text), -1, -1,
                                                         item.path.IsEmpty() ? nullptr : new ControlsItem(item.path));
          if (item.bold) m_controls->SetItemBold(id);
          if (item.selected) selected = id;
          insert(id, item.children);
        }
      };
  insert(root, fill.items);
  if (selected.IsOk()) m_controls->SelectItem(selected);
  ReadControls();
  ShowControlsPreview();
}

void CImportVideoFLVPage::ReadControls() {
  // The result is reset first, so each early return below means "no controls".
  m_controlsChoice = kControlsNone;
  m_controlsComponent.Empty();
  if (!m_controls || m_dialog->Choices().mode != kImport) return;
  const wxTreeItemId item = m_controls->GetSelection();
  if (!item.IsOk()) return;
  auto* data = dynamic_cast<ControlsItem*>(m_controls->GetItemData(item));
  if (!data || data->path.IsEmpty()) return;
  // The item's folders, the nearest first.
  std::vector<CString> folders;
  // The walk goes up from the item and stops at the hidden root, which is not a folder. An item in
  // folder B inside folder A gives the list B, A.
  const wxTreeItemId root = m_controls->GetRootItem();
  for (wxTreeItemId p = m_controls->GetItemParent(item); p.IsOk() && p != root; p = m_controls->GetItemParent(p))
    folders.push_back(FromWx(m_controls->GetItemText(p)));
  CComponentsLocation location;
  const int choice = ControlsChoiceFromFolders(folders, location.GetPlaybackControlsFolderName(),
                                               location.GetPlayerComponentFolderName());
  if (choice == kControlsNone) return;
  // The component is stored together with a real choice, so a path is never left behind without
  // one.
  m_controlsChoice = choice;
  m_controlsComponent = data->path;
}

void CImportVideoFLVPage::ShowControlsPreview() {
  if (!m_controlsPreview) return;
  std::vector<unsigned char> bgra;
  int width = 0, height = 0;
  // The component's picture: the PNG file beside it.
  SDecodedImage decoded;
  SImageLimits limits;
  limits.maxSide = 4096;
  // The shift allows 4194304 pixels, for example 2048 by 2048. A picture of 4096 by 4096 would
  // keep to the side limit but exceed this one.
  limits.maxPixels = ULONGLONG(1) << 22;
  if (!m_controlsComponent.IsEmpty() && DecodeThumbnailBeside(m_controlsComponent.ToUtf8(), limits, decoded)) {
    width = int(decoded.width), height = int(decoded.height);
    // Each decoded pixel is copied as four bytes, in the order the preview expects. If no picture
    // was decoded, the width stays 0 and SetPicture clears the preview.
    bgra.resize(decoded.pixels.size() * 4);
    std::memcpy(bgra.data(), decoded.pixels.data(), bgra.size());
  }
  m_controlsPreview->SetPicture(bgra, width, height);
  m_controlsPreview->Refresh();
  // Update paints at once instead of waiting for the next paint event, so the picture keeps up
  // with the selection.
  m_controlsPreview->Update();
}

bool CImportVideoFLVPage::ShowsControlsThumbnail() const {
  return m_controlsPreview && m_controlsPreview->HasPicture();
}

void CImportVideoFLVPage::ShowValues() {
  // The name is normalised before it is shown, so a name from the file dialog gets the same
  // treatment as a typed one.
  m_fileName = NormalizeFlvName(m_fileName, m_dialog->GetSourcePath());
  ShowText(this, kIdFileName, m_fileName);
  ShowDouble(this, kIdFrameRate, m_frameRate);
  if (auto* r = Find<CFlatRadioButton>(this, m_navigationMode ? kIdRepeating : kIdEachKeyframe)) r->SetValue(true);
  ShowDouble(this, kIdInterval, m_navigationInterval);
}

void CImportVideoFLVPage::ReadAndShow() {
  ReadValues();
  ShowValues();
}

void CImportVideoFLVPage::Fill() {
  CMediaCharacter* core = m_dialog->GetWorkingCore();
  if (!core) return;
  const double rate = core->GetMedia().GetFrameRate();
  // A missing frame rate, given as 0 or less, is replaced by 12 frames per second.
  m_frameRate = rate > 0 ? rate : 12;
  m_navigationMode = core->GetCuePointMode();
  m_navigationInterval = core->GetCuePointInterval();
  // A file name is suggested while there is none. When Fill runs again after a change of format,
  // the name the user entered is kept.
  if (m_fileName.IsEmpty()) {
    const CString title = SourceTitle(m_dialog->GetSourcePath());
    CString folder;
    if (m_dialog->Choices().mode == kImport) {
      folder = GetWorkingFolder(GetWorkingFolderMode(), true);
    } else {
      folder = GetWorkingFolder(5, false);
      if (!folder.IsEmpty()) {
        std::string missing;
        // The check takes a file path, so a "." is added to the folder: "/v/" is tested as "/v/.".
        // Just the folder's state is of interest here.
        const std::string probe = folder.ToUtf8() + ".";
        if (CheckOutputFile(probe, false, missing) == OutputCheck::kFolderMissing) {
          if (AskMessage(6002, CString::FromUtf8(missing), MB_YESNO | MB_ICONWARNING) == IDYES) {
            // The first check, with false, reports a missing folder; this one, with true, is
            // allowed to create it after the user agreed. If that fails or the user declines, the
            // folder is emptied and the source's folder is used instead.
            if (CheckOutputFile(probe, true, missing) == OutputCheck::kFolderFailed) {
              AskMessage(6133, CString::FromUtf8(missing), MB_OK | MB_ICONWARNING);
              folder.Empty();
            }
          } else {
            folder.Empty();
          }
        }
      }
      if (folder.IsEmpty()) {
        // Beside the source when no folder is remembered.
        const CString& source = m_dialog->GetSourcePath();
        // For "/v/a.mov" this gives "/v/". Without a slash ReverseFind returns -1, Left(0) is
        // empty, and the suggestion becomes a bare file name.
        folder = source.Left(source.ReverseFind(u'/') + 1);
      }
    }
    // The test for an empty folder has to come first, since the last character is indexed. A
    // folder "/v" and the title "a" give "/v/a.flv".
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'/') folder += u"/";
    m_fileName = folder + title + CString(u".flv");
  }
  ShowValues();
}

void CImportVideoFLVPage::Apply() {
  ReadValues();
  m_frameRate = ClampFlvFrameRate(m_frameRate);
  const int slash = m_fileName.ReverseFind(u'/');
  // The folder is remembered under the same number that Fill reads, so the next conversion
  // suggests it. A name without a slash has no folder to remember.
  if (slash >= 0) SetWorkingFolder(5, m_fileName.Left(slash + 1));
  for (size_t i = 0; i < m_dialog->GetWorkingCoreCount(); ++i)
    if (CMediaCharacter* core = m_dialog->GetWorkingCore(i)) core->SetCuePoints(m_navigationMode, m_navigationInterval);
}

void CImportVideoFLVPage::Browse() {
  // Reads the fields first, so a name that was typed but not yet accepted is what the file dialog
  // offers. Cancelling leaves it in place.
  ReadValues();
  CString name = m_fileName;
  const int slash = name.ReverseFind(u'/');
  // With no slash the index is -1, and Mid(0) passes the whole name.
  CFileDialogEx chooser(false, CString(u"flv"), name.Mid(slash + 1), false, LoadString(7372));
  chooser.SetTitle(LoadString(7374));
  chooser.SetLocationId(41019);
  if (chooser.DoModal() != IDOK) return;
  m_fileName = chooser.GetPathName();
  ShowValues();
}

// ---- the dialog ----------------------------------------------------------

CInsertVideoDlg::CInsertVideoDlg(wxWindow* parent, int mode, bool embeddedOnly)
    : CXDialog(kTemplateId, parent), m_mode(mode) {
  m_choices.mode = mode;
  m_choices.embeddedOnly = embeddedOnly;
  // When external files are not allowed, the choice has to start as embedded; OnInitDialog
  // disables the other button and OnImportAsClicked checks the same flag.
  m_choices.importAs = embeddedOnly ? kEmbeddedVideo : kExternalFlv;
}

CInsertVideoDlg::~CInsertVideoDlg() = default;

// Both lists grow together, so the same index means the same media. The pages edit the working
// cores; the targets serve here for finding the movie. The source path follows the first working
// core, however many are added.
void CInsertVideoDlg::SetMedia(const CSmartHandle<CMediaCore>& target, const CSmartHandle<CMediaCore>& working) {
  m_targets.push_back(target);
  m_working.push_back(working);
  if (CMediaCharacter* core = GetWorkingCore()) m_sourcePath = core->GetMedia().GetPath();
}

CMediaCharacter* CInsertVideoDlg::GetWorkingCore(size_t index) const {
  // Null stands for an index past the end as well as for a core of another class, so callers test
  // the result.
  return index < m_working.size() ? dynamic_cast<CMediaCharacter*>(m_working[index].GetPointer()) : nullptr;
}

CDocObj* CInsertVideoDlg::GetMovie() const {
  // The targets are searched before the working cores, and the first core that belongs to a movie
  // decides. Null means no movie, and the soundtrack settings then stay unused.
  for (const auto& list : {&m_targets, &m_working})
    for (const auto& handle : *list)
      if (auto* core = dynamic_cast<CMediaCharacter*>(handle.GetPointer()))
        if (auto* movie = dynamic_cast<CDocObj*>(core->GetDocument())) return movie;
  return nullptr;
}

CString CInsertVideoDlg::GetOutputFileName() const {
  // The FLV page exists even while it is not in the sheet and may still hold a name, so the
  // choices are asked whether it counts.
  return m_flvPage && m_choices.WantsFlvPage() ? m_flvPage->m_fileName : CString();
}

double CInsertVideoDlg::GetFrameRate() const { return m_flvPage ? m_flvPage->m_frameRate : 12; }

int CInsertVideoDlg::GetControlsChoice() const {
  return m_flvPage && m_choices.WantsFlvPage() && m_mode == kImport ? m_flvPage->m_controlsChoice : kControlsNone;
}

CString CInsertVideoDlg::GetControlsComponent() const {
  // A choice other than none implies that the page exists, which is why the pointer is not tested
  // again.
  return GetControlsChoice() != kControlsNone ? m_flvPage->m_controlsComponent : CString();
}

void CInsertVideoDlg::CreateControls() {
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(Label(this, "Format:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  top->Add(MakeChoice(this, kIdFormat, {"MX Video", "Screen Video", "Flash 8 Video", "Audio only"}), 0,
           wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
  top->Add(new CFlatCheckBox(this, kIdImportAudio, "Import audio"), 0, wxALIGN_CENTER_VERTICAL);
  s->Add(top, 0, wxALL, 6);
  auto* source = new wxBoxSizer(wxHORIZONTAL);
  source->Add(Label(this, "Source:", kIdSourceLabel), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  source->Add(new wxTextCtrl(this, kIdSource, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY), 1);
  s->Add(source, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  m_sheet = new wxNotebook(this, kIdSheet, wxDefaultPosition, wxSize(760, 540));
  s->Add(m_sheet, 1, wxEXPAND | wxALL, 6);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(Label(this, "Import As:", kIdImportAsLabel), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  bottom->Add(new CFlatRadioButton(this, kIdExternal, "External FLV", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  bottom->Add(new CFlatRadioButton(this, kIdEmbedded, "Embedded Video"), 0, wxALIGN_CENTER_VERTICAL);
  bottom->AddStretchSpacer();
  bottom->Add(new wxButton(this, kIdImport, "Import"), 0, wxRIGHT, 4);
  bottom->Add(new wxButton(this, kIdConvert, "Convert"), 0, wxRIGHT, 4);
  bottom->Add(new wxButton(this, kIdOk, "OK"), 0, wxRIGHT, 4);
  bottom->Add(new wxButton(this, kIdCancel, "Cancel"), 0);
  s->Add(bottom, 0, wxEXPAND | wxALL, 6);
  SetSizer(s);

  // The pages are created as children of the notebook but not added to it. UpdateControls adds and
  // removes them as the choices change, so their controls and values live as long as the dialog
  // does.
  m_videoPage = new CImportVideoVideoPage(this);
  m_videoPage->Create(0, m_sheet);
  m_audioPage = new CImportVideoAudioPage(this);
  m_audioPage->Create(0, m_sheet);
  m_flvPage = new CImportVideoFLVPage(this);
  m_flvPage->Create(0, m_sheet);
  if (m_mode != kConvert) {
    m_assetsPage = new CAssetsPage;
    m_assetsPage->Create(0, m_sheet);
  }

  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnFormatChosen(Selection(this, kIdFormat, m_choices.format)); },
       kIdFormat);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnImportAudioClicked(); }, kIdImportAudio);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnImportAsClicked(); }, kIdExternal);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnImportAsClicked(); }, kIdEmbedded);
  // The three buttons do the same work; OnInitDialog shows just the one that belongs to the mode.
  for (int id : {int(kIdImport), int(kIdConvert), kIdOk})
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, id);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, kIdCancel);
  // Leaving a page must silence its preview, so both previews are stopped except that of the page
  // now shown. With no selection the exception is null and both stop.
  m_sheet->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
    e.Skip();
    const int at = e.GetSelection();
    StopPreviews(at >= 0 ? dynamic_cast<CXPropertyPage*>(m_sheet->GetPage(size_t(at))) : nullptr);
  });
}

BOOL CInsertVideoDlg::OnInitDialog() {
  CXDialog::OnInitDialog();
  if (m_mode == kDetails) SetTitle(ToWx(LoadString(7517)));
  else if (m_mode == kConvert) SetTitle(ToWx(LoadString(7207)));
  else SetTitle("Import Video");
  EnableId(this, kIdExternal, !m_choices.embeddedOnly);
  for (int id : {int(kIdEmbedded), int(kIdExternal), int(kIdImport), int(kIdImportAsLabel)})
    ShowId(this, id, m_mode == kImport);
  ShowId(this, kIdConvert, m_mode == kConvert);
  ShowId(this, kIdOk, m_mode == kDetails);
  ShowId(this, kIdSourceLabel, m_mode == kDetails);
  ShowId(this, kIdSource, m_mode == kDetails);
  ShowText(this, kIdSource, m_sourcePath);
  if (CMediaCharacter* core = GetWorkingCore()) {
    m_choices.SetInitial(*core);
    // SetInitial has to run first, as it tells whether there is a video. A failed query may leave
    // partial numbers, so both sides are set to 0 and the test below catches them.
    if (m_choices.hasVideo && !core->GetMedia().GetFrameSize(m_sourceWidth, m_sourceHeight)) {
      m_sourceWidth = m_sourceHeight = 0;
    }
    if (m_choices.hasVideo && (m_sourceWidth <= 0 || m_sourceHeight <= 0)) {
      MessageBoxRequest box;
      box.text = LoadString(7815);
      box.style = MB_OK | MB_ICONERROR;
      Services().ShowMessageBox(box);
      // Closed at once: there is nothing to import.
      CallAfter([this] { EndDialog(IDCANCEL); });
      // Returning here skips UpdateControls, so the pages are not filled from a video whose frame
      // size is unknown.
      return TRUE;
    }
  }
  EnableId(this, kIdFormat, m_choices.hasVideo);
  EnableId(this, kIdImportAudio, m_choices.hasAudio);
  Services().BeginWaitCursor();
  UpdateControls(true);
  Services().EndWaitCursor();
  return TRUE;
}

// Also used to undo a click: a format that was not accepted is replaced in the menu by the current
// one. Setting the controls from code does not trigger their handlers.
void CInsertVideoDlg::ShowChoices() {
  Select(this, kIdFormat, m_choices.format);
  SetCheck(this, kIdImportAudio, m_choices.importAudio);
  if (auto* r = Find<CFlatRadioButton>(this, m_choices.importAs == kExternalFlv ? kIdExternal : kIdEmbedded))
    r->SetValue(true);
}

std::vector<CXPropertyPage*> CInsertVideoDlg::GetSheetPages() const {
  std::vector<CXPropertyPage*> pages;
  for (size_t i = 0; m_sheet && i < m_sheet->GetPageCount(); ++i)
    pages.push_back(dynamic_cast<CXPropertyPage*>(m_sheet->GetPage(i)));
  return pages;
}

void CInsertVideoDlg::UpdateControls(bool initial) {
  ShowId(this, kIdImportAudio, m_choices.ShowsImportAudio());
  // The order of this list is the order of the tabs.
  std::vector<CXPropertyPage*> wanted;
  if (m_choices.WantsVideoPage()) wanted.push_back(m_videoPage);
  if (m_choices.WantsAudioPage()) wanted.push_back(m_audioPage);
  if (m_choices.WantsFlvPage()) wanted.push_back(m_flvPage);
  // The linkage is one media's: several media edited at once have none.
  if (m_assetsPage && m_working.size() == 1) wanted.push_back(m_assetsPage);
  bool reload = initial, added = false;
  // Pages that already stand in the right place stay untouched; from the first difference on, the
  // rest is taken out and added again. Going from Video, Audio, FLV Export to Video, FLV Export
  // keeps Video, removes the other two and adds FLV Export.
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (i < m_sheet->GetPageCount() && m_sheet->GetPage(i) == wanted[i]) continue;
    while (m_sheet->GetPageCount() > i) {
      wxWindow* page = m_sheet->GetPage(m_sheet->GetPageCount() - 1);
      // RemovePage detaches the page without destroying it, unlike DeletePage, so it can be added
      // again later with its contents.
      m_sheet->RemovePage(m_sheet->GetPageCount() - 1);
      page->Hide();
    }
    const char* title = wanted[i] == m_videoPage   ? "Video"
                        : wanted[i] == m_audioPage ? "Audio"
                        : wanted[i] == m_flvPage   ? "FLV Export"
                                                   : "Assets";
    // A hidden page would get no tab.
    wanted[i]->Show();
    m_sheet->AddPage(wanted[i], title);
    added = true;
    // A video or audio page that comes into the sheet may show outdated values, so its arrival
    // makes the wanted media pages load again.
    if (wanted[i] == m_videoPage || wanted[i] == m_audioPage) reload = true;
  }
  // Needed when the wanted pages are just the beginning of the old sheet: the loop above finds
  // them in place and leaves the extra tabs behind them.
  while (m_sheet->GetPageCount() > wanted.size()) {
    wxWindow* page = m_sheet->GetPage(m_sheet->GetPageCount() - 1);
    m_sheet->RemovePage(m_sheet->GetPageCount() - 1);
    page->Hide();
  }
  // Filling loads from the working core and replaces edits not yet applied; refreshing keeps them
  // and adapts the controls to the new choices. So the pages are filled only at the start or when
  // a media page was added.
  if (reload) {
    for (CXPropertyPage* page : wanted) {
      if (page == m_videoPage) m_videoPage->Fill();
      else if (page == m_audioPage) m_audioPage->Fill();
      else if (page == m_flvPage) m_flvPage->Fill();
    }
  } else {
    if (m_choices.WantsVideoPage()) m_videoPage->RefreshValues();
    if (m_choices.WantsAudioPage()) m_audioPage->RefreshValues();
  }
  // Loaded once: what the user typed there stays while other pages come
  // and go.
  if (initial && m_assetsPage)
    if (CMediaCharacter* core = GetWorkingCore()) m_assetsPage->LoadAssetAttributes(*core);
  ShowChoices();
  Layout();
  if (added || initial) Update();
}

void CInsertVideoDlg::OnFormatChosen(int format) {
  if (!m_choices.FormatEnabled(format)) {
    // The menu does not offer it now.
    ShowChoices();
    return;
  }
  if (!m_choices.ChooseFormat(format)) {
    MessageBoxRequest box;
    box.text = LoadString(7531);
    box.style = MB_YESNO | MB_ICONWARNING;
    Services().ShowMessageBox(box);
  }
  // A size worked out for the former format does not hold for the new one, and has to be dropped
  // before the pages show their export text again.
  m_sizeKnown = false;
  UpdateControls(false);
}

void CInsertVideoDlg::OnImportAudioClicked() {
  m_choices.SetImportAudio(Checked(this, kIdImportAudio, m_choices.importAudio));
  m_sizeKnown = false;
  UpdateControls(false);
}

void CInsertVideoDlg::OnImportAsClicked() {
  auto* external = Find<CFlatRadioButton>(this, kIdExternal);
  // External is taken when its button is set and external files are allowed; anything else, a
  // missing button included, means embedded.
  m_choices.importAs = external && external->GetValue() && !m_choices.embeddedOnly ? kExternalFlv : kEmbeddedVideo;
  UpdateControls(false);
}

void CInsertVideoDlg::StopPreviews(CXPropertyPage* except) {
  if (m_videoPage && m_videoPage != except) m_videoPage->StopPreview();
  if (m_audioPage && m_audioPage != except) m_audioPage->StopPreview();
}

void CInsertVideoDlg::OnOK() {
  StopPreviews(nullptr);
  const std::vector<CXPropertyPage*> pages = GetSheetPages();
  // Pages outside the sheet still exist with their old values, which must not be applied.
  auto inSheet = [&](CXPropertyPage* p) { return std::find(pages.begin(), pages.end(), p) != pages.end(); };
  // The general choices go to the cores before the pages add their own settings.
  for (size_t i = 0; i < m_working.size(); ++i)
    if (CMediaCharacter* core = GetWorkingCore(i)) m_choices.ApplyTo(*core);
  if (inSheet(m_videoPage)) m_videoPage->Apply();
  if (inSheet(m_audioPage)) m_audioPage->Apply();
  if (inSheet(m_flvPage)) m_flvPage->Apply();
  // The assets page is in the sheet just when a single media is edited, so the first core is the
  // one it belongs to. It is written only if something differs.
  if (inSheet(m_assetsPage))
    if (CMediaCharacter* core = GetWorkingCore(); core && m_assetsPage->AssetAttributesDiffer(*core))
      m_assetsPage->m_values.ApplyTo(*core);
  // The output file is checked after the pages were applied, because that step normalises the file
  // name. Each failed check returns without closing, so the user can correct the name and confirm
  // again; the values are then applied once more.
  if (m_choices.ConvertsToFile() && m_mode != kDetails) {
    const std::string path = GetOutputFileName().ToUtf8();
    std::string folder;
    OutputCheck check = CheckOutputFile(path, false, folder);
    if (check == OutputCheck::kFolderMissing) {
      if (AskMessage(6002, CString::FromUtf8(folder), MB_YESNO | MB_ICONWARNING) != IDYES) return;
      // The second call, with true, may create the folder, and its result replaces the first. The
      // two tests below therefore cover both the original check and the attempt to create the
      // folder.
      check = CheckOutputFile(path, true, folder);
    }
    if (check == OutputCheck::kFolderFailed) {
      AskMessage(6133, CString::FromUtf8(folder), MB_OK | MB_ICONWARNING);
      return;
    }
    if (check == OutputCheck::kCannotWrite) {
      AskMessage(6062, GetOutputFileName(), MB_OK | MB_ICONWARNING);
      return;
    }
  }
  EndDialog(IDOK);
}

// ---- the success dialog --------------------------------------------------

CImportVideoSuccessDlg::CImportVideoSuccessDlg(wxWindow* parent, const CString& path)
    : CXDialog(kTemplateId, parent), m_path(path) {}

void CImportVideoSuccessDlg::CreateControls() {
  SetTitle("Import Video Success");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* text = new wxStaticText(this, kIdText, ToWx(FormatString(6018, m_path)));
  text->Wrap(420);
  s->Add(text, 0, wxALL, 10);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxButton(this, kIdBrowseFolder, "Browse Folder"), 0, wxRIGHT, 6);
  row->Add(new wxButton(this, kIdOk, "Close"), 0);
  s->Add(row, 0, wxALIGN_RIGHT | wxALL, 10);
  SetSizer(s);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const int slash = m_path.ReverseFind(u'/');
    // For "/v/a.flv" the folder "/v" is opened. A name without a slash gives -1 and opens the
    // current directory.
    Services().OpenWithDefault(slash > 0 ? m_path.Left(slash) : CString(u"."));
  }, kIdBrowseFolder);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(IDOK); }, kIdOk);
}
