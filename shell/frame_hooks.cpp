#include "shell/frame_hooks.h"

#include <wx/event.h>
#include <wx/menu.h>

#include "action_editor/script_field_menu.h"
#include "controls/menu_button.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/script_edit.h"
#include "shell/framework/visual_manager.h"

namespace {

CDorvoFrame* g_frame = nullptr;

// A menu a button has just loaded shows the keys the user gave its
// commands, as the frame's own menus do.
void PrepareLoadedMenu(wxMenu* menu) {
  if (g_frame && menu) g_frame->ShowKeysInMenu(menu);
}

void OnSystemColoursChanged(wxSysColourChangedEvent& e) {
  TessalVisualManager::Get().OnUpdateSystemColors();
  // The panels' captions, tabs and dividers are drawn again in the new
  // colours; the event goes on to the frame's windows.
  if (g_frame) g_frame->Refresh();
  e.Skip();
}

}  // namespace

void InstallFrameHooks(CDorvoFrame& frame) {
  if (g_frame) return;
  g_frame = &frame;
  SetMenuButtonMenuHook(&PrepareLoadedMenu);
  SetScriptSnippetMenuFactory(&MakeScriptFieldMenu);
  frame.Bind(wxEVT_SYS_COLOUR_CHANGED, &OnSystemColoursChanged);
}

void RemoveFrameHooks(CDorvoFrame& frame) {
  if (g_frame != &frame) return;
  frame.Unbind(wxEVT_SYS_COLOUR_CHANGED, &OnSystemColoursChanged);
  SetScriptSnippetMenuFactory(nullptr);
  SetMenuButtonMenuHook(nullptr);
  g_frame = nullptr;
}
