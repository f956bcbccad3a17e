// What the Object Attributes dialog edits: the editing, access, visibility
// and export attributes of a movie object and the passwords that guard
// seven of them. The values work without a window: the dialog shows them,
// the command applies them in one undo step.
#pragma once

#include <functional>
#include <vector>

#include "model/password.h"
#include "platform/cstring.h"

class CDorvoDoc;
class CSymbolObj;

class ObjectAttributes {
 public:
  // The check boxes, in the dialog's order.
  enum Box {
    kOutline,
    kHide,
    kLock,
    kAspectResize,
    kAspectScale,
    kReadonlyScript,
    kReadonlyChildren,
    kReadonlyProperties,
    kReadonlyParameters,
    kConcealScript,
    kConcealChildren,
    kExclude,
    kExpose,
    kBoxCount
  };
  static constexpr int kSlotCount = 7;

  struct BoxInfo {
    int id;              // control id
    const char* caption; // with its '&' mnemonic
    int slot;            // password slot (the object's password index), -1 for none
    int keyId, iconId;   // key button and padlock of the slot
  };
  static const BoxInfo& Info(int box);
  // The box a password slot guards.
  static int BoxOfSlot(int slot);
  // A box's caption without its mnemonic.
  static CString PlainCaption(int box);

  struct Slot {
    CString text;      // the new password (only while `changed`)
    CPassword digest;  // the object's digest, or the one just set
    bool changed = false;
  };

  // Values of `object` (may be null: everything stays off).
  explicit ObjectAttributes(CSymbolObj* object);
  // Values of the first of `objects` (none: everything stays off); Apply
  // writes what changed to all of them. With more than one, their names
  // stay as they are.
  explicit ObjectAttributes(const std::vector<CSymbolObj*>& objects);

  CSymbolObj* GetObject() const { return m_object; }
  // The objects besides the first when made from several.
  const std::vector<CSymbolObj*>& GetOthers() const { return m_others; }
  bool IsModified() const;
  // Writes the values that differ from `model`'s into `target`; the
  // passwords changed here are written whatever `model` holds.
  void ApplyToObject(const CSymbolObj& model, CSymbolObj& target) const;
  // The other objects selected beside the page's object first (compared
  // with its values from before), the object itself last.
  void ApplyToSelection() const;
  // One undo step "Edit attributes for <name>", or "... within <parent>"
  // when several objects are selected there, or "Edit attributes for
  // multiple symbols" for values made from several objects (the others
  // first, then the first one with what is selected beside it). `also`
  // (when `alsoChanged`) writes the dialog's other page in the same step,
  // given the other objects it goes to. False when nothing changed.
  bool Apply(CDorvoDoc* doc, bool alsoChanged = false,
             const std::function<void(const std::vector<CSymbolObj*>&)>& also = {}) const;

  // Enabling: with no object nothing is on.
  bool IsVisual() const;
  bool IsBoxEnabled(int box) const;
  bool IsSlotFree(int slot) const { return m_slots[slot].digest.IsEmpty(); }
  bool IsSlotKnown(int slot) const;
  // The text of the slot's key button.
  CString KeyCaption(int slot) const;
  // What the password dialog offers as its description: "<movie>:<object
  // path> <attribute>".
  CString DefaultDescription(int slot) const;

  // The key button: the dialog to show for the slot.
  enum class KeyDialog { Set, Change, Enter };
  KeyDialog DialogFor(int slot) const;
  // The result of that dialog: a new password (empty clears it) in the Set
  // and Change dialogs, or a typed password in the Enter dialog. False with
  // `error` when a typed password does not fit the object's. A password
  // that is not empty joins the known list (saved at once).
  bool TakeKeyResult(int slot, KeyDialog dialog, const CString& password, const CString& description,
                     CString* error);

  CString m_name;
  bool m_nameEditable = true;
  int m_checks[kBoxCount] = {};
  int m_outlineColor = 0;  // 0x00BBGGRR
  Slot m_slots[kSlotCount];

 private:
  static bool ReadBox(const CSymbolObj& o, int box);
  static void WriteBox(CSymbolObj& o, int box, bool on);
  CSymbolObj* m_object;
  std::vector<CSymbolObj*> m_others;
  bool m_fromList = false;
};
