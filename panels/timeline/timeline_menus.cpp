#include "panels/timeline/timeline_menus.h"

#include <wx/menu.h>

#include <vector>

#include "model/dorvo_obj.h"
#include "model/effect_factory.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"

namespace {

struct SAddItem {
  unsigned id = 0;  // 0 with no items: a separator
  const char* text = nullptr;
  std::vector<SAddItem> items = {};
};

const SAddItem kAddSep{};

const std::vector<SAddItem>& EffectItems() {
  static const std::vector<SAddItem> items = {
      {35021, "Place"}, {35014, "Remove"}, {35045, "Move"}, kAddSep,
      {0, "Fade", {{35008, "Fade In"}, {35010, "Fade Out"}}},
      {0, "Zoom", {{35046, "Zoom In"}, {35047, "Zoom Out"}}},
      {0, "Slide",
       {{35025, "In From Left"}, {35026, "In From Right"}, {35027, "In From Top"}, {35022, "In From Bottom"},
        {35028, "In From Top Left"}, {35029, "In From Top Right"}, {35023, "In From Bottom Left"},
        {35024, "In From Bottom Right"}, kAddSep, {35033, "Out To Left"}, {35034, "Out To Right"},
        {35035, "Out To Top"}, {35030, "Out To Bottom"}, {35036, "Out To Top Left"}, {35037, "Out To Top Right"},
        {35031, "Out To Bottom Left"}, {35032, "Out To Bottom Right"}}},
      {35004, "Blur"}, {35018, "Repeat Frames"}, {35019, "Revert"}, kAddSep,
      {0, "Core Effects",
       {{35020, "Transform"}, {35040, "Squeeze"}, {35003, "Alternate"}, {35038, "Snake"}, {35007, "Explode"},
        {35001, "3D Spin"}, {35002, "3D Wave"}, {35005, "Vortex"}, {35044, "Wave"}, {35043, "Typewriter"}}}};
  return items;
}

const std::vector<SAddItem>& SoundEffectItems() {
  static const std::vector<SAddItem> items = {{35021, "Place"}, {35014, "Remove"}, {35045, "Play"}};
  return items;
}

const std::vector<SAddItem>& EventItems() {
  static const std::vector<SAddItem> items = {
      {0, "Frame", {{35301, "onFrame (...)"}, {35304, "onSelfEvent (enterFrame)"}, {35306, "onSelfEvent (load)"}}},
      {0, "Button",
       {{35404, "on (press)"}, {35405, "on (release)"}, {35406, "on (releaseOutside)"}, {35408, "on (rollOver)"},
        {35407, "on (rollOut)"}, {35402, "on (dragOver)"}, {35401, "on (dragOut)"}, {35403, "on (keyPress(...))"}}},
      {0, "Self",
       {{35604, "onSelfEvent (press)"}, {35605, "onSelfEvent (release)"}, {35606, "onSelfEvent (releaseOutside)"},
        {35608, "onSelfEvent (rollOver)"}, {35607, "onSelfEvent (rollOut)"}, {35602, "onSelfEvent (dragOver)"},
        {35601, "onSelfEvent (dragOut)"}, {35603, "onSelfEvent (keyPress(...))"}}},
      {0, "Text", {{35302, "on (changed)"}, {35308, "onSelfEvent (changed)"}}},
      kAddSep,
      {0, "&Action",
       {{35149, "&stop"}, {35136, "&play"}, {35115, "goto&AndPlay"}, {35116, "gotoAnd&Stop"}, {35132, "&nextFrame"},
        {35139, "p&revFrame"}, {35119, "get&URL"}, {35154, "&trace"}}}};
  return items;
}

// Appends the items; an effect the program cannot make is left out.
void Fill(wxMenu& menu, const std::vector<SAddItem>& items, bool effects) {
  for (const SAddItem& item : items) {
    if (!item.items.empty()) {
      auto* sub = new wxMenu;
      Fill(*sub, item.items, effects);
      if (sub->GetMenuItemCount() == 0) delete sub;
      else menu.AppendSubMenu(sub, wxString::FromUTF8(item.text));
    } else if (!item.id) {
      menu.AppendSeparator();
    } else if (!effects || CanCreateEffectForCommand(int(item.id))) {
      menu.Append(WxIdFromCommand(item.id), wxString::FromUTF8(item.text));
    }
  }
  TidyMenuSeparators(&menu);
}

}  // namespace

namespace timeline_menus {

wxMenu* BuildAddEffectMenu(const CDorvoObj* object) {
  auto* menu = new wxMenu;
  Fill(*menu, object && object->IsAudioObj() ? SoundEffectItems() : EffectItems(), true);
  return menu;
}

wxMenu* BuildAddEventMenu() {
  auto* menu = new wxMenu;
  Fill(*menu, EventItems(), false);
  return menu;
}

}  // namespace timeline_menus
