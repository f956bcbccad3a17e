#include "effects/ui/effect_menus.h"

#include <wx/menu.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/menu_button.h"
#include "controls/menu_utils.h"
#include "document/effect_preset_files.h"
#include "files/file_location.h"
#include "model/symbol_obj.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/wx_convert.h"

namespace effect_menus {

namespace {

// One entry of a menu resource: a command, a separator (id 0, no
// entries) or a popup (id 0 with entries).
struct MenuEntry {
  UINT id = 0;
  const char* text = nullptr;
  std::vector<MenuEntry> items;
};

const MenuEntry kSeparator{};

const std::vector<MenuEntry>& ObjectMenuEntries() {
  static const std::vector<MenuEntry> entries = {
      {35048, "&Browse..."},
      kSeparator,
      {35021, "&Place"},
      {35014, "&Remove"},
      {35045, "&Move"},
      kSeparator,
      {0, "&Fade", {{35008, "Fade &In"}, {35010, "Fade &Out"}}},
      {0, "&Zoom", {{35046, "Zoom &In"}, {35047, "Zoom &Out"}}},
      {0,
       "&Slide",
       {{35025, "In From &Left"},
        {35026, "In From &Right"},
        {35027, "In From &Top"},
        {35022, "In From &Bottom"},
        {35028, "In From Top Left"},
        {35029, "In From Top Right"},
        {35023, "In From Bottom Left"},
        {35024, "In From Bottom Right"},
        kSeparator,
        {35033, "Out To Left"},
        {35034, "Out To Right"},
        {35035, "Out To Top"},
        {35030, "Out To Bottom"},
        {35036, "Out To Top Left"},
        {35037, "Out To Top Right"},
        {35031, "Out To Bottom Left"},
        {35032, "Out To Bottom Right"}}},
      {35004, "Bl&ur"},
      {35018, "Repeat Fr&ames"},
      {35019, "Re&vert"},
      kSeparator,
      {kPresetPlaceholder, "Tree Placeholder"},
      kSeparator,
      {0,
       "&Core Effects",
       {{35020, "&Transform"},
        {35040, "S&queeze"},
        {35003, "&Alternate"},
        {35038, "S&nake"},
        {35007, "&Explode"},
        {35001, "3D &Spin"},
        {35002, "3D &Wave"},
        {35005, "&Vortex"},
        {35044, "Wa&ve"},
        {35043, "T&ypewriter"}}}};
  return entries;
}

const std::vector<MenuEntry>& SoundMenuEntries() {
  static const std::vector<MenuEntry> entries = {{35021, "&Place"}, {35014, "&Remove"}, {35045, "Pla&y"}};
  return entries;
}

void Build(wxMenu& menu, const std::vector<MenuEntry>& entries) {
  for (const MenuEntry& e : entries) {
    if (!e.items.empty()) {
      auto* sub = new wxMenu;
      Build(*sub, e.items);
      menu.AppendSubMenu(sub, wxString::FromUTF8(e.text));
    } else if (!e.id) {
      menu.AppendSeparator();
    } else {
      menu.Append(WxIdFromCommand(e.id), wxString::FromUTF8(e.text));
    }
  }
}

wxMenu* BuildMenu(const std::vector<MenuEntry>& entries) {
  auto* menu = new wxMenu;
  Build(*menu, entries);
  return menu;
}

// Registered with the other menu resources, for menu buttons and trees.
[[maybe_unused]] const bool kObjectMenuRegistered = (RegisterMenuResource(kObjectMenuId, &MakeObjectEffectMenu), true);
[[maybe_unused]] const bool kSoundMenuRegistered = (RegisterMenuResource(kSoundMenuId, &MakeSoundEffectMenu), true);

// A preset's place under the effects folder: its folders and its title.
struct PresetPlace {
  std::vector<std::string> folders;
  std::string title;
};

PresetPlace PlaceOfPreset(const CString& path, const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  const fs::path file(path.ToUtf8());
  fs::path relative = root.empty() ? file.filename() : file.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") relative = file.filename();
  PresetPlace place;
  for (auto it = relative.begin(); it != relative.end(); ++it) {
    if (std::next(it) == relative.end()) {
      place.title = it->stem().string();
    } else {
      place.folders.push_back(it->string());
    }
  }
  return place;
}

// The popup of a folder path under `menu`, made when missing; the popups
// come in the order their first file does.
wxMenu* FolderMenu(wxMenu& menu, const std::vector<std::string>& folders, size_t& insertAt, bool top,
                   std::map<std::string, wxMenu*>& made) {
  wxMenu* at = &menu;
  std::string key;
  for (size_t i = 0; i < folders.size(); ++i) {
    key += folders[i] + "/";
    auto found = made.find(key);
    if (found != made.end()) {
      at = found->second;
      continue;
    }
    auto* sub = new wxMenu;
    // Escaped: a folder name is shown as it is, not as a mnemonic.
    wxString text = wxString::FromUTF8(folders[i]);
    text.Replace("&", "&&");
    if (top && at == &menu) {
      menu.Insert(insertAt++, wxID_ANY, text, sub);
    } else {
      at->AppendSubMenu(sub, text);
    }
    made[key] = sub;
    at = sub;
  }
  return at;
}

// The item of a command in `menu` or its sub-menus, and the menu that
// holds it.
wxMenuItem* FindCommand(wxMenu& menu, UINT id, wxMenu** holder) {
  for (size_t i = 0; i < menu.GetMenuItemCount(); ++i) {
    wxMenuItem* item = menu.FindItemByPosition(i);
    if (item->IsSubMenu()) {
      if (wxMenuItem* found = FindCommand(*item->GetSubMenu(), id, holder)) return found;
    } else if (!item->IsSeparator() && CommandFromWxId(item->GetId()) == id) {
      *holder = &menu;
      return item;
    }
  }
  return nullptr;
}

}  // namespace

wxMenu* MakeObjectEffectMenu() { return BuildMenu(ObjectMenuEntries()); }

wxMenu* MakeSoundEffectMenu() { return BuildMenu(SoundMenuEntries()); }

bool FillPresetEffects(wxMenu& menu) {
  wxMenu* holder = nullptr;
  wxMenuItem* placeholder = FindCommand(menu, kPresetPlaceholder, &holder);
  if (!placeholder) return false;
  size_t at = 0;
  for (; at < holder->GetMenuItemCount(); ++at)
    if (holder->FindItemByPosition(at) == placeholder) break;
  holder->Destroy(placeholder);
  const std::vector<CString> files = effect_preset_files::ListPresetFiles();
  const CString folder = GetEffectsFolder();
  const std::filesystem::path root(folder.IsEmpty() ? std::string() : folder.ToUtf8());
  std::map<std::string, wxMenu*> made;
  for (size_t i = 0; i < files.size() && i <= size_t(kLastPresetCommand - kFirstPresetCommand); ++i) {
    const PresetPlace place = PlaceOfPreset(files[i], root);
    wxMenu* into = FolderMenu(*holder, place.folders, at, true, made);
    wxString text = wxString::FromUTF8(place.title);
    text.Replace("&", "&&");
    const int id = WxIdFromCommand(kFirstPresetCommand + UINT(i));
    if (into == holder) {
      holder->Insert(at++, id, text);
    } else {
      into->Append(id, text);
    }
  }
  TidyMenu(holder);
  return true;
}

wxMenu* MakeEffectMenuFor(const CSymbolObj* object) {
  if (object && object->IsAudioObj()) return MakeSoundEffectMenu();
  wxMenu* menu = MakeObjectEffectMenu();
  FillPresetEffects(*menu);
  return menu;
}

wxMenu* InsertEffectMenu(wxMenu& menu, const CSymbolObj* object) {
  wxMenu* holder = nullptr;
  wxMenuItem* placeholder = FindCommand(menu, kPlaceholder, &holder);
  if (!placeholder) return nullptr;
  size_t at = 0;
  for (; at < holder->GetMenuItemCount(); ++at)
    if (holder->FindItemByPosition(at) == placeholder) break;
  const wxString text = placeholder->GetItemLabel();
  holder->Destroy(placeholder);
  wxMenu* popup = MakeEffectMenuFor(object);
  holder->Insert(at, wxID_ANY, text, popup);
  return popup;
}

void EnableEffectMenuItems(wxMenu& menu, CSymbolObj* object) {
  for (size_t i = 0; i < menu.GetMenuItemCount(); ++i) {
    wxMenuItem* item = menu.FindItemByPosition(i);
    if (item->IsSubMenu()) {
      EnableEffectMenuItems(*item->GetSubMenu(), object);
    } else if (!item->IsSeparator()) {
      item->Enable(object && object->IsAddEffectCommandEnabled(int(CommandFromWxId(item->GetId()))));
    }
  }
}

void RefillEffectMenu(wxMenu& popup, const CSymbolObj* object) {
  ClearMenu(&popup);
  std::unique_ptr<wxMenu> fresh(MakeEffectMenuFor(object));
  CopyMenuItems(&popup, fresh.get());
}

}  // namespace effect_menus
