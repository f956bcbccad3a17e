/*
 * Holds the user's key bindings and toolbar layouts as plain data and moves both to and from a
 * ProfileStore. Edits and lookups are linear scans over vectors, and their order is kept when they
 * are saved and loaded. Key triples and button ids travel as lists of 32-bit words through
 * PackDwords and UnpackDwords. Both Load methods build a fresh object and assign it to *this only
 * after the last check, so a failed load leaves the current settings as they were.
 */
#include "shell/framework/customize.h"

#include <algorithm>

#include "platform/command.h"
#include "platform/numtext.h"
#include "platform/profile.h"
#include "platform/resources.h"

// Zero is refused because it stands for a separator in a toolbar's button list and for "no
// command" in CommandOfKey.
bool IsCustomisableCommand(UINT id) { return id != 0 && id != 33602 && !IsDynamicCommand(id); }

CString HiddenToolbarName() {
  CString s = HasString(9078) ? LoadString(9078) : CString(u"Hidden");
  return s;
}

// Erasing by modifiers and key alone, whatever the command, keeps one binding per combination. If
// Ctrl+S belongs to command 10, assigning it to 20 drops the first entry and appends the new one
// at the end.
void KeyboardMap::Assign(UINT command, int modifiers, int key) {
  bindings.erase(std::remove_if(bindings.begin(), bindings.end(),
                                [&](const KeyBinding& b) { return b.modifiers == modifiers && b.key == key; }),
                 bindings.end());
  bindings.push_back({command, modifiers, key});
}

// All three values must match, so a key held by another command stays. The result tells whether
// anything was erased.
bool KeyboardMap::Remove(UINT command, int modifiers, int key) {
  const auto before = bindings.size();
  bindings.erase(std::remove(bindings.begin(), bindings.end(), KeyBinding{command, modifiers, key}), bindings.end());
  return bindings.size() != before;
}

std::vector<KeyBinding> KeyboardMap::ForCommand(UINT command) const {
  std::vector<KeyBinding> out;
  for (const auto& b : bindings)
    if (b.command == command) out.push_back(b);
  return out;
}

// The first match wins, which matters after Load, since it does not filter out repeated
// combinations.
UINT KeyboardMap::CommandOfKey(int modifiers, int key) const {
  for (const auto& b : bindings)
    if (b.modifiers == modifiers && b.key == key) return b.command;
  return 0;
}

std::vector<KeyBinding> KeyboardMap::Listed() const {
  std::vector<KeyBinding> out;
  for (const auto& b : bindings)
    if (IsCustomisableCommand(b.command)) out.push_back(b);
  return out;
}

// The modifier order is fixed, whatever order the keys were pressed in. For modifiers 5 (1 + 4)
// and key 344 the text is "Ctrl+Shift+F5", as 344 - 340 + 1 = 5. A code outside the known ranges
// is shown as "#" and its number.
CString KeyboardMap::KeyText(int modifiers, int key) {
  CString s;
  if (modifiers & kKeyCtrl) s += u"Ctrl+";
  if (modifiers & kKeyAlt) s += u"Alt+";
  if (modifiers & kKeyShift) s += u"Shift+";
  if (key >= 'A' && key <= 'Z') {
    s += char16_t(key);
  } else if (key >= '0' && key <= '9') {
    s += char16_t(key);
  } else if (key >= 340 && key <= 363) {  // the toolkit's F1..F24
    s += u"F";
    s += CString::FromInt(key - 340 + 1);
  } else {
    s += u"#";
    s += CString::FromInt(key);
  }
  return s;
}

namespace {
constexpr int kMaxBindings = 4096;
constexpr int kMaxBars = 64;
constexpr int kMaxButtons = 512;

// Writes the low byte first on any machine: 0x12345678 becomes 78 56 34 12.
std::vector<BYTE> PackDwords(const std::vector<DWORD>& v) {
  std::vector<BYTE> out;
  for (DWORD d : v)
    for (int i = 0; i < 4; ++i) out.push_back(BYTE(d >> (8 * i)));
  return out;
}

// The limit counts words, not bytes. A length that is no multiple of 4 or is over the limit fails
// before out is touched; empty input succeeds with an empty list.
bool UnpackDwords(const std::vector<BYTE>& b, std::vector<DWORD>& out, size_t limit) {
  if (b.size() % 4 || b.size() / 4 > limit) return false;
  out.clear();
  for (size_t i = 0; i < b.size(); i += 4)
    out.push_back(DWORD(b[i]) | DWORD(b[i + 1]) << 8 | DWORD(b[i + 2]) << 16 | DWORD(b[i + 3]) << 24);
  return true;
}
}  // namespace

void KeyboardMap::Save(ProfileStore& store, const CString& key) const {
  std::vector<DWORD> v;
  for (const auto& b : bindings) {
    v.push_back(b.command);
    v.push_back(DWORD(b.modifiers));
    v.push_back(DWORD(b.key));
  }
  store.SetBinary(key, u"Keys", PackDwords(v));
}

bool KeyboardMap::Load(const ProfileStore& store, const CString& key, std::string* error) {
  std::vector<BYTE> bytes;
  if (!store.GetBinary(key, u"Keys", bytes)) {
    if (error) *error = "no keyboard map is stored";
    return false;
  }
  std::vector<DWORD> v;
  // Each binding takes three words, so the limit is 4096 * 3 = 12288 words and the count must
  // divide by 3.
  if (!UnpackDwords(bytes, v, size_t(kMaxBindings) * 3) || v.size() % 3) {
    if (error) *error = "the keyboard map cannot be read";
    return false;
  }
  KeyboardMap m;
  // The masks keep the three modifier bits (1 + 2 + 4 = 7) and the low 16 bits of the key.
  for (size_t i = 0; i < v.size(); i += 3) m.bindings.push_back({v[i], int(v[i + 1] & 7), int(v[i + 2] & 0xFFFF)});
  *this = std::move(m);
  return true;
}

ToolbarSet::Bar* ToolbarSet::Find(const CString& name) {
  for (auto& b : bars)
    if (b.name == name) return &b;
  return nullptr;
}

const ToolbarSet::Bar* ToolbarSet::Find(const CString& name) const { return const_cast<ToolbarSet*>(this)->Find(name); }

// The pointers refer into bars, so adding or removing a bar can invalidate them.
std::vector<const ToolbarSet::Bar*> ToolbarSet::Customisable() const {
  std::vector<const Bar*> out;
  const CString hidden = HiddenToolbarName();
  for (const auto& b : bars)
    if (b.name != hidden) out.push_back(&b);
  return out;
}

void ToolbarSet::Save(ProfileStore& store, const CString& key) const {
  store.DeleteKey(key);
  store.SetDword(key, u"Count", DWORD(bars.size()));
  for (size_t i = 0; i < bars.size(); ++i) {
    const CString k = key + u"\\Bar" + CString::FromInt(int(i));
    store.SetString(k, u"Name", bars[i].name);
    store.SetDword(k, u"Visible", bars[i].visible ? 1 : 0);
    std::vector<DWORD> v(bars[i].buttons.begin(), bars[i].buttons.end());
    store.SetBinary(k, u"Buttons", PackDwords(v));
  }
}

bool ToolbarSet::Load(const ProfileStore& store, const CString& key, std::string* error) {
  DWORD count = 0;
  if (!store.GetDword(key, u"Count", count)) {
    if (error) *error = "no toolbars are stored";
    return false;
  }
  // Checked before the loop, so a damaged count cannot cause a huge number of reads.
  if (count > DWORD(kMaxBars)) {
    if (error) *error = "too many toolbars";
    return false;
  }
  ToolbarSet set;
  for (DWORD i = 0; i < count; ++i) {
    const CString k = key + u"\\Bar" + CString::FromInt(int(i));
    Bar bar;
    DWORD visible = 1;
    std::vector<BYTE> bytes;
    std::vector<DWORD> v;
    // Name and Buttons are required, and one bad bar rejects the whole set. Visible is optional
    // and defaults to shown.
    if (!store.GetString(k, u"Name", bar.name) || !store.GetBinary(k, u"Buttons", bytes) ||
        !UnpackDwords(bytes, v, kMaxButtons)) {
      if (error) *error = "a toolbar cannot be read";
      return false;
    }
    store.GetDword(k, u"Visible", visible);
    bar.visible = visible != 0;
    bar.buttons.assign(v.begin(), v.end());
    set.bars.push_back(std::move(bar));
  }
  *this = std::move(set);
  return true;
}
