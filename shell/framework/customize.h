// What the user customises: the keyboard map (keys assigned to commands)
// and the toolbars (their buttons and whether they show). Both are data
// here, saved with the layout; the frame applies them to its windows. The
// command ids given out at run time, command 33602 and the toolbar named
// "Hidden" are never offered to the user.
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class ProfileStore;

// Modifier bits of a key binding.
enum KeyModifier : int { kKeyCtrl = 1, kKeyAlt = 2, kKeyShift = 4 };

struct KeyBinding {
  UINT command = 0;
  int modifiers = 0;
  int key = 0;  // the toolkit's key code
  friend bool operator==(const KeyBinding&, const KeyBinding&) = default;
};

struct KeyboardMap {
  std::vector<KeyBinding> bindings;

  // Assigns the key to the command; the key leaves any other command.
  void Assign(UINT command, int modifiers, int key);
  bool Remove(UINT command, int modifiers, int key);
  std::vector<KeyBinding> ForCommand(UINT command) const;
  // The command of a key, 0 when none.
  UINT CommandOfKey(int modifiers, int key) const;
  // The bindings the user sees (no run-time commands).
  std::vector<KeyBinding> Listed() const;
  // "Ctrl+Shift+F5".
  static CString KeyText(int modifiers, int key);

  void Save(ProfileStore& store, const CString& key) const;
  bool Load(const ProfileStore& store, const CString& key, std::string* error = nullptr);
  friend bool operator==(const KeyboardMap&, const KeyboardMap&) = default;
};

struct ToolbarSet {
  struct Bar {
    CString name;
    bool visible = true;
    std::vector<UINT> buttons;  // 0: a separator
    friend bool operator==(const Bar&, const Bar&) = default;
  };
  std::vector<Bar> bars;

  Bar* Find(const CString& name);
  const Bar* Find(const CString& name) const;
  // The bars the user may customise (not "Hidden").
  std::vector<const Bar*> Customisable() const;

  void Save(ProfileStore& store, const CString& key) const;
  bool Load(const ProfileStore& store, const CString& key, std::string* error = nullptr);
  friend bool operator==(const ToolbarSet&, const ToolbarSet&) = default;
};

// Whether a command may be offered for keys and toolbar buttons.
bool IsCustomisableCommand(UINT id);
// The name of the toolbar never shown to the user (string 9078).
CString HiddenToolbarName();
