/*
 * Edits the settings of a play-sound action and lets the user hear them. PlaySoundSettingsValues
 * copies settings from the action and back within their ranges. For a preview, the current
 * settings are written into the action, CompilePlaySoundPreview builds a small movie around its
 * script, and CSoundPreviewPlayer runs that movie on a timer. CPlaySoundOptionsDlg holds the
 * sound, the Play and Stop buttons and the size, while CPlaySoundSettingsDlg adds the setting
 * controls. InstallSoundEffectDialog must run before the action editor can open this dialog.
 */
#include "dialogs/sound_effect_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "actions/content_actions.h"
#include "controls/menu_button.h"
#include "dialogs/dialog_values.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "model/scene_obj.h"
#include "platform/services.h"
#include "player/player.h"
#include "player/sound.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"
#include "swf/format/swf_writer.h"

// ---- the values -----------------------------------------------------------------------------

int PlaySoundSettingsValues::ClampLoops(int loops) { return std::clamp(loops, 1, kMaxLoops); }

double PlaySoundSettingsValues::ClampVolume(double volume) {
  // std::clamp would pass a NaN through, because every comparison with it is false. It becomes
  // full volume instead; otherwise 150 gives 100 and -5 gives 0.
  if (std::isnan(volume)) return 100;
  return std::clamp(volume, 0.0, 100.0);
}

void PlaySoundSettingsValues::Load(const CActionPlaySound* action) {
  *this = PlaySoundSettingsValues();
  // The values were reset just above, so a null action leaves the defaults and nothing from an
  // action loaded earlier.
  if (!action) return;
  dontRestart = action->IsDontRestart() ? 1 : 0;
  loopCount = ClampLoops(action->GetLoopCount());
  volume = ClampVolume(action->GetVolume());
  effect = action->GetSoundEffect();
  fadeIn = action->GetFadeInFirstLoop() != 0 ? 1 : 0;
  fadeOut = action->GetFadeOutLastLoop() != 0 ? 1 : 0;
}

// Clamps again on the way out, because the fields can be set from text boxes without passing
// through Load. The effect number is written as it is, which preserves one the menu does not list.
void PlaySoundSettingsValues::ApplyTo(CActionPlaySound& action) const {
  action.SetLoopCount(ClampLoops(loopCount));
  action.SetVolume(ClampVolume(volume));
  action.SetDontRestart(dontRestart != 0);
  action.SetSoundEffect(effect);
  action.SetFadeInFirstLoop(fadeIn);
  action.SetFadeOutLastLoop(fadeOut);
}

// The position is part of the meaning: MakeSoundEffectsMenu gives entry i the command
// kFirstEffectCommand + i. The empty entry at 1 becomes a separator but still uses up its number,
// so "Fade in" is 2. Inserting or removing a name shifts the commands of those after it.
std::vector<CString> PlaySoundSettingsValues::EffectNames() {
  return {CString(u"None"),
          CString(),
          CString(u"Fade in"),
          CString(u"Fade out"),
          CString(u"Pan left to right"),
          CString(u"Pan right to left"),
          CString(u"Left channel only"),
          CString(u"Right channel only")};
}

namespace {

wxMenu* MakeSoundEffectsMenu() {
  auto* menu = new wxMenu;
  const std::vector<CString> names = PlaySoundSettingsValues::EffectNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].IsEmpty())
      menu->AppendSeparator();
    else
      menu->Append(WxIdFromCommand(UINT(CPlaySoundSettingsDlg::kFirstEffectCommand + int(i))), ToWx(names[i]));
  }
  return menu;
}

// Registers the menu builder during static initialization. The comma expression discards the
// call's result and yields true, which gives the constant something to hold.
[[maybe_unused]] const bool kEffectsMenuRegistered =
    (RegisterMenuResource(CPlaySoundSettingsDlg::kEffectMenuId, &MakeSoundEffectsMenu), true);

// A function-local static is constructed on first use, so the factory can be set even from another
// file's static initialization.
SoundPreviewDeviceFactory& DeviceFactory() {
  static SoundPreviewDeviceFactory factory;
  return factory;
}

}  // namespace

// Passing an empty factory brings back the default device, since CSoundPreviewPlayer::Start tests
// it before calling.
void SetSoundPreviewDeviceFactory(SoundPreviewDeviceFactory factory) { DeviceFactory() = std::move(factory); }

CString SoundDefinitionSize(const CSmartHandle<CMediaCore>& sound) {
  if (sound.IsNull() || !sound->HasAudio()) return CString();
  // The definition alone, written into an empty writer.
  CSwf writer;
  // Measuring from the starting position leaves out whatever an empty writer already counts, so
  // the result is the size of the definition alone.
  const LONG before = writer.GetPosition();
  writer.WriteDefinition(sound.GetPointer(), 0xFFFF, nullptr);
  const LONG bytes = std::max<LONG>(0, writer.GetPosition() - before);
  return CString::FromInt(int(bytes));
}

// An item the action refers to directly wins and is returned without a check. The search by name
// and class is for actions that have no such item, and accepts a match only if it has media.
CDorvoObj* FindActionSound(const CActionPlaySound& action, CDocObj* movie) {
  if (CDorvoObj* item = action.GetContentObject()) return item;
  if (!movie || action.GetContentName().IsEmpty()) return nullptr;
  CDorvoObj* item = movie->FindLibraryContent(action.GetContentName(), action.GetContentClass());
  return item && !item->GetMediaCoreOfItem().IsNull() ? item : nullptr;
}

bool CompilePlaySoundPreview(const CActionPlaySound& action, CDocObj& movie, std::vector<BYTE>& swf, CString* error) {
  auto fail = [error](const char16_t* why) {
    if (error) *error = CString(why);
    return false;
  };
  // A stop action has no sound to preview, so it fails with the same message as a sound that is
  // not found.
  CDorvoObj* item = action.IsStop() ? nullptr : FindActionSound(action, &movie);
  // The copy is taken from the movie that owns the item, which need not be the movie passed in;
  // that one serves for the search by name.
  auto* source = item ? dynamic_cast<CDocObj*>(item->GetDocObj()) : nullptr;
  if (!source) return fail(u"The action plays no library sound.");
  // A movie of its own: the sound copied into its library, and a frame
  // that runs the action's script.
  const std::vector<BYTE> bytes = source->CopyLibraryItemsToBytes({item});
  // This document lives for the length of the call. The caller receives the compiled bytes and no
  // pointer into it.
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj* root = doc.GetDocObj();
  if (!root || bytes.empty()) return fail(u"The sound cannot be copied.");
  // The preview is compiled for the same SWF version as the movie the sound comes from.
  root->SetSwfVersion(source->GetSwfVersion());
  root->SetFrameRate(12);
  // Played from memory at once: nothing to gain from compressing it.
  root->SetCompressSwf(0);
  CString why;
  if (!root->PasteLibraryItemsFromBytes(bytes, &why)) {
    if (error) *error = why;
    return false;
  }
  // The first child of the new root is taken as its scene. An empty list, or a child of another
  // class, ends in the error below.
  auto* scene = root->GetChildren().IsEmpty() ? nullptr : DYNAMIC_DOWNCAST(CSymbolObj, root->GetChildren().GetHead());
  if (!scene) return fail(u"The preview movie has no scene.");
  // The action's own script is wrapped in a handler for frame 1, so the preview runs the same
  // statements the action produces, with its current settings.
  scene->SetScriptText(CString(u"onFrame (1) {\n") + action.GetScriptText() + CString(u"\n}\n"), false);
  return CompileMovieToSwf(*root, CString(), swf, error);
}

// ---- the preview player ---------------------------------------------------------------------

CSoundPreviewPlayer::CSoundPreviewPlayer() = default;

CSoundPreviewPlayer::~CSoundPreviewPlayer() { Stop(); }

bool CSoundPreviewPlayer::Start(std::vector<BYTE> swf) {
  // Ends a running preview before m_swf and m_player are replaced.
  Stop();
  // The bytes are kept in a member so that the pointer passed to LoadMovieFromBytes stays valid
  // while the player exists; Stop clears them after the player is gone.
  m_swf = std::move(swf);
  m_player = std::make_unique<NativePlayerWnd>();
  std::unique_ptr<SSoundDevice> device = DeviceFactory() ? DeviceFactory()() : CreatePortAudioDevice();
  m_player->SetSoundDevice(std::move(device));
  // The player's time now advances through AdvanceClock, which Tick calls with measured time.
  m_player->UseVirtualClock();
  m_player->SetLoop(true);
  m_player->SetClientRect({0, 1, 0, 1});
  if (!m_player->LoadMovieFromBytes(m_swf.data(), m_swf.size(), "sound.swf")) {
    m_player.reset();
    return false;
  }
  // The frames follow the real time between the timer's ticks.
  m_timer = std::make_unique<wxTimer>();
  // The time of the last tick is shared through a pointer, so it outlives this function, and
  // copies of the handler update the same value.
  auto last = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
  m_timer->Bind(wxEVT_TIMER, [this, last](wxTimerEvent&) {
    const auto now = std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - *last).count();
    *last = now;
    // Limits one step to a second: after the program stalls for 3000 ms the preview moves on by
    // 1000 ms. A tick that comes after 35 ms instead of 20 passes the full 35.
    Tick(uint32_t(std::clamp<long long>(ms, 0, 1000)));
  });
  m_timer->Start(20);
  // Runs the first frame now instead of waiting for the first timer event.
  Tick(0);
  return true;
}

void CSoundPreviewPlayer::Tick(uint32_t elapsedMs) {
  if (!m_player) return;
  // The clock moves first, so that the frame timer works with the new time.
  m_player->AdvanceClock(elapsedMs);
  m_player->OnFrameTimer();
}

// The order matters: the timer goes first so that no tick reaches a player being taken down, then
// the sounds and the movie, and the bytes last. A call with nothing playing has no effect, so
// Start and the destructor can call it freely.
void CSoundPreviewPlayer::Stop() {
  if (m_timer) m_timer->Stop();
  m_timer.reset();
  if (!m_player) return;
  m_player->StopAllSounds();
  m_player->UnloadMovie();
  m_player.reset();
  m_swf.clear();
}

// ---- Play, Stop and the size ------------------------------------------------------------------

CPlaySoundOptionsDlg::CPlaySoundOptionsDlg(UINT templateId, wxWindow* parent, const CSmartHandle<CMediaCore>& sound)
    : CXDialog(templateId, parent), m_sound(sound) {}

CPlaySoundOptionsDlg::~CPlaySoundOptionsDlg() { m_preview.reset(); }

void CPlaySoundOptionsDlg::AddPreviewControls(wxSizer* column) {
  auto* play = new wxButton(this, kIdPlay, "&Play");
  auto* stop = new wxButton(this, kIdStop, "&Stop");
  column->Add(play, 0, wxEXPAND | wxBOTTOM, 4);
  column->Add(stop, 0, wxEXPAND | wxBOTTOM, 4);
  // The preview plays over this label.
  column->Add(new wxStaticText(this, kIdPlayer, wxString()), 0, wxEXPAND);
  column->AddStretchSpacer();
  column->Add(new wxStaticText(this, kIdSize, "bytes", wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
              0, wxEXPAND | wxTOP, 4);
  play->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Play(); });
  stop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Stop(); });
  // Closing the dialog stops the preview.
  Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
    // Destroy events of child windows travel up to the dialog as well. Without this test, the
    // removal of any child would end the preview.
    if (e.GetEventObject() == this) m_preview.reset();
    e.Skip();
  });
}

// Prefers the movie that owns the action's sound, which may not be the active one. The active
// document is the fallback, and the result is null if there is none.
CDocObj* CPlaySoundOptionsDlg::GetMovie() {
  if (m_pAction)
    if (CDorvoObj* item = m_pAction->GetContentObject())
      if (auto* movie = dynamic_cast<CDocObj*>(item->GetDocObj())) return movie;
  auto* doc = dynamic_cast<CDorvoDoc*>(GetDocument());
  return doc ? doc->GetDocObj() : nullptr;
}

BOOL CPlaySoundOptionsDlg::OnInitDialog() {
  // An action being written is in no movie yet: its sound is the active
  // movie's library sound of its name.
  if (m_sound.IsNull() && m_pAction)
    if (CDorvoObj* item = FindActionSound(*m_pAction, GetMovie())) m_sound = item->GetMediaCoreOfItem();
  const BOOL r = CXDialog::OnInitDialog();
  // Comes after the base call because UpdateSize writes to the window only when a handle exists.
  UpdateSize();
  return r;
}

void CPlaySoundOptionsDlg::DoDataExchange(CDataExchange* pDX) {
  CXDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kIdSize, m_strSize);
  // Enabling depends on the sound and not on what the user enters, so reading the controls does
  // not repeat it.
  if (!pDX->m_bSaveAndValidate) EnablePreviewControls();
}

void CPlaySoundOptionsDlg::EnablePreviewControls() {
  const bool audio = HasAudio();
  EnableItem(kIdPlay, audio);
  EnableItem(kIdStop, audio);
  EnableItem(kIdSize, audio);
}

// Refreshing the window rewrites every exchanged control from its member. A caller must read the
// boxes first, as ApplySettings does, or typed text is lost.
void CPlaySoundOptionsDlg::UpdateSize() {
  if (m_sound.IsNull()) return;
  CWaitCursor wait;
  m_strSize = SoundDefinitionSize(m_sound);
  if (GetHandle()) UpdateData(FALSE);
}

// Restarts the preview if one is running. The settings go into the action before compiling,
// because CompilePlaySoundPreview reads the action and not the boxes. Returns true only if the
// player has started.
bool CPlaySoundOptionsDlg::Play() {
  Stop();
  if (!HasAudio()) return false;
  CWaitCursor wait;
  ApplySettings();
  CDocObj* movie = GetMovie();
  if (!m_pAction || !movie || !FindWindow(kIdPlayer)) return false;
  std::vector<BYTE> swf;
  CString error;
  if (!CompilePlaySoundPreview(*m_pAction, *movie, swf, &error)) return false;
  m_preview = std::make_unique<CSoundPreviewPlayer>();
  // A failed start drops the preview object, so IsPlaying and the return value both report false.
  if (!m_preview->Start(std::move(swf))) m_preview.reset();
  if (GetHandle()) UpdateData(FALSE);
  return m_preview != nullptr;
}

void CPlaySoundOptionsDlg::Stop() {
  m_preview.reset();
  // Only the buttons: what the user is typing stays in the boxes.
  if (GetHandle() && !IsBeingDeleted()) EnablePreviewControls();
}

bool CPlaySoundOptionsDlg::IsPlaying() const { return m_preview && m_preview->GetPlayer(); }

void CPlaySoundOptionsDlg::OnOK() {
  Stop();
  ApplySettings();
  EndDialog(IDOK);
}

// ---- the Sound Effect dialog -------------------------------------------------------------------

CPlaySoundSettingsDlg::CPlaySoundSettingsDlg(wxWindow* parent, const CSmartHandle<CMediaCore>& sound,
                                             CActionPlaySound* action)
    : CPlaySoundOptionsDlg(kTemplateId, parent, sound) {
  // The action is borrowed, not owned, and has to outlive the dialog. Null is accepted: the boxes
  // then show defaults and ApplySettings writes nothing.
  m_pAction = action;
  m_values.Load(action);
}

void CPlaySoundSettingsDlg::CreateControls() {
  SetTitle("Sound Effect");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(new CFlatCheckBox(this, kIdDontRestart, "Don't &play sound if it is already playing"), 0, wxBOTTOM, 8);
  auto* grid = new wxFlexGridSizer(2, 6, 6);
  grid->Add(new wxStaticText(this, wxID_ANY, "Sound &effect:"), 0, wxALIGN_CENTER_VERTICAL);
  auto* effect = new CComboboxButton(this, kIdEffect, true, wxDefaultPosition, wxSize(150, -1));
  // The id is the one registered with MakeSoundEffectsMenu earlier in this file.
  effect->SetMenuResource(kEffectMenuId);
  grid->Add(effect, 0, wxEXPAND);
  // A number box with its unit after it.
  auto numberRow = [&](const char* label, int id, const char* unit) {
    grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(60, -1)));
    row->Add(new wxStaticText(this, wxID_ANY, unit), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    grid->Add(row);
  };
  numberRow("&Loop sound:", kIdLoops, "times");
  numberRow("&Volume:", kIdVolume, "%");
  left->Add(grid);
  left->Add(new CFlatCheckBox(this, kIdFadeIn, "&Fade in first loop"), 0, wxTOP, 10);
  left->Add(new CFlatCheckBox(this, kIdFadeOut, "Fade &out last loop"), 0, wxTOP, 6);
  body->Add(left, 1, wxALL, 8);
  auto* right = new wxBoxSizer(wxVERTICAL);
  AddPreviewControls(right);
  body->Add(right, 0, wxEXPAND | wxALL, 8);
  s->Add(body, 1, wxEXPAND);
  s->Add(MakeOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
  // Focus events do not travel up to the parent, so these handlers are bound to the boxes
  // themselves. The check box and list events below are command events, which do, so the dialog
  // catches them by id.
  for (int id : {kIdLoops, kIdVolume})
    FindWindow(id)->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& e) {
      ClampBox(id);
      // Lets the text control do its own work on losing focus.
      e.Skip();
    });
  for (int id : {kIdDontRestart, kIdFadeIn, kIdFadeOut})
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateData(TRUE); }, id);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { UpdateData(TRUE); }, kIdEffect);
}

void CPlaySoundSettingsDlg::DoDataExchange(CDataExchange* pDX) {
  CPlaySoundOptionsDlg::DoDataExchange(pDX);
  DDX_Check(pDX, kIdDontRestart, m_values.dontRestart);
  DDX_Text(pDX, kIdLoops, m_values.loopCount);
  DDX_Real(pDX, kIdVolume, m_values.volume);
  // An effect the list does not show (a newer movie's) stays as it is.
  int effect = m_values.effect;
  DDX_ComboboxButton(pDX, kIdEffect, effect);
  if (!pDX->m_bSaveAndValidate || effect >= 0) m_values.effect = effect;
  DDX_Check(pDX, kIdFadeIn, m_values.fadeIn);
  DDX_Check(pDX, kIdFadeOut, m_values.fadeOut);
}

// Corrects a box when the user leaves it, not while typing, so that passing through an empty or
// short number is allowed. Volume 150 turns into 100 and loop count 0 into 1. If the text cannot
// be read, it is left as typed.
void CPlaySoundSettingsDlg::ClampBox(int id) {
  if (!UpdateData(TRUE)) return;
  if (id == kIdLoops) m_values.loopCount = PlaySoundSettingsValues::ClampLoops(m_values.loopCount);
  if (id == kIdVolume) m_values.volume = PlaySoundSettingsValues::ClampVolume(m_values.volume);
  UpdateData(FALSE);
}

void CPlaySoundSettingsDlg::ApplySettings() {
  // Must precede UpdateSize, which writes the members back to the window.
  UpdateData(TRUE);
  if (!m_pAction) return;
  UpdateSize();
  // ApplyTo clamps what it writes but not the member. Clamping it here makes the refresh at the
  // end of Play show the count that is really used.
  m_values.loopCount = PlaySoundSettingsValues::ClampLoops(m_values.loopCount);
  m_values.ApplyTo(*m_pAction);
}

void InstallSoundEffectDialog() {
  SetPlaySoundSettingsEditor([](CActionPlaySound& action, const CSmartHandle<CMediaCore>& sound, void* parent) {
    // The pointer arrives as void*, so the caller must pass exactly a wxWindow*; the cast cannot
    // check or adjust another type.
    auto* owner = static_cast<wxWindow*>(parent);
    // With no parent given, the application's top window becomes the owner, provided an
    // application object exists.
    if (!owner && wxTheApp) owner = wxTheApp->GetTopWindow();
    CPlaySoundSettingsDlg dlg(owner, sound, &action);
    return dlg.DoModal() == IDOK;
  });
}
