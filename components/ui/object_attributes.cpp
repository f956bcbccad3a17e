/*
 * Copies a symbol's attributes into plain values for editing and writes back those that differ.
 * The constructors read the flags, outline colour and password digests; IsModified and
 * ApplyToObject then compare with the live object instead of a saved copy, so it has to outlive
 * this one and is written last. Apply logs the undo step before it writes anything. For the
 * passwords, DialogFor chooses the dialog and TakeKeyResult records its result in the slot, from
 * which the enabling of the guarded boxes follows at once.
 */
#include "components/ui/object_attributes.h"

#include <algorithm>

#include "components/known_passwords.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"

namespace {

// Indexed by Box, so the rows must keep the order of that enum; the assertion below checks their
// number, not their order.
constexpr ObjectAttributes::BoxInfo kBoxes[] = {
    {2715, "Vie&w as outline", -1, 0, 0},
    {1941, "&Hide while editing", -1, 0, 0},
    {2156, "Loc&k while editing", -1, 0, 0},
    {1831, "Lock aspect when resizing", -1, 0, 0},
    {1832, "Lock aspect when scaling", -1, 0, 0},
    {2427, "Read only &script", CSymbolObj::kReadonlyScriptPassword, 2676, 2323},
    {2424, "Read only &child objects", CSymbolObj::kReadonlyChildrenPassword, 2673, 2320},
    {2426, "Read only p&roperties", CSymbolObj::kReadonlyPropertiesPassword, 2675, 2322},
    {2425, "Read only p&arameters", CSymbolObj::kReadonlyParametersPassword, 2674, 2321},
    {1361, "C&onceal script", CSymbolObj::kConcealScriptPassword, 2671, 2318},
    {1360, "Concea&l child objects", CSymbolObj::kConcealChildrenPassword, 2670, 2317},
    {1692, "E&xclude from export", CSymbolObj::kExcludedPassword, 2672, 2319},
    {1784, "Ex&pose as child object", -1, 0, 0},
};
static_assert(std::size(kBoxes) == ObjectAttributes::kBoxCount);

// The boxes in the order their values are written: the editing ones, then
// the passwords, then the guarded ones.
constexpr int kEditingOrder[] = {ObjectAttributes::kOutline, ObjectAttributes::kHide, ObjectAttributes::kLock,
                                 ObjectAttributes::kAspectResize, ObjectAttributes::kAspectScale,
                                 ObjectAttributes::kExpose};
constexpr int kGuardedOrder[] = {ObjectAttributes::kConcealScript,     ObjectAttributes::kConcealChildren,
                                 ObjectAttributes::kReadonlyScript,    ObjectAttributes::kReadonlyChildren,
                                 ObjectAttributes::kReadonlyProperties, ObjectAttributes::kReadonlyParameters,
                                 ObjectAttributes::kExclude};

// The objects selected in the object's parent, as symbols, in list order.
std::vector<CSymbolObj*> SelectedBeside(const CSymbolObj& object) {
  // Holds `object` too when it is selected, so callers that want only the others have to skip it.
  // Selected objects that are not symbols drop out at the cast.
  std::vector<CSymbolObj*> out;
  CDorvoObj* parent = object.GetParentObj();
  if (!parent) return out;
  CDorvoObjList list;
  parent->CollectSelectionInOrder(list);
  // GetNext returns the entry and moves `pos` on, so the loop has no step of its own.
  for (POSITION pos = list.GetHeadPosition(); pos;)
    if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, list.GetNext(pos))) out.push_back(s);
  return out;
}

// Drops the byte above the three colour bytes, so it never makes two colours differ.
int ColourOf(const CSymbolObj& o) { return o.GetOutlineColor() & 0xFFFFFF; }

// Turns "E&xclude from export" into "Exclude from export". Each byte becomes one char16_t, so the
// captions have to stay plain ASCII.
CString WithoutMnemonics(const char* caption) {
  CString out;
  for (const char* p = caption; *p; ++p)
    if (*p != '&') out += char16_t(*p);
  return out;
}

}  // namespace

// `box` must be from 0 to kBoxCount - 1; only PlainCaption accepts other values and returns an
// empty text for them.
const ObjectAttributes::BoxInfo& ObjectAttributes::Info(int box) { return kBoxes[box]; }

CString ObjectAttributes::PlainCaption(int box) {
  return box >= 0 && box < kBoxCount ? WithoutMnemonics(kBoxes[box].caption) : CString();
}

// Meant for real slots: -1 would find kOutline, the first row without a password.
int ObjectAttributes::BoxOfSlot(int slot) {
  for (int b = 0; b < kBoxCount; ++b)
    if (kBoxes[b].slot == slot) return b;
  return -1;
}

// Has to pair each box with the same attribute as WriteBox, because a box is written only when
// this value differs from its check. An unknown box reads as off.
bool ObjectAttributes::ReadBox(const CSymbolObj& o, int box) {
  switch (box) {
    case kOutline: return o.IsOutlineOwn();
    case kHide: return o.IsHiddenOwn();
    case kLock: return o.IsLockedOwn();
    case kAspectResize: return o.GetOwnAspectLockForResizing();
    case kAspectScale: return o.GetOwnAspectLockForScaling();
    // The stored flags: a guarded attribute shows what the object holds
    // even while its password keeps it from being changed.
    case kExpose: return o.GetProtectionFlag(0);
    case kConcealScript: return o.GetProtectionFlag(1);
    case kConcealChildren: return o.GetProtectionFlag(2);
    case kReadonlyScript: return o.GetProtectionFlag(3);
    case kReadonlyChildren: return o.GetProtectionFlag(4);
    case kReadonlyProperties: return o.GetProtectionFlag(5);
    case kReadonlyParameters: return o.GetProtectionFlag(6);
    case kExclude: return o.GetProtectionFlag(7);
    default: return false;
  }
}

void ObjectAttributes::WriteBox(CSymbolObj& o, int box, bool on) {
  switch (box) {
    case kOutline: o.SetOutline(on); break;
    case kHide: o.SetHidden(on); break;
    case kLock: o.SetLocked(on); break;
    case kAspectResize: o.SetOwnAspectLockForResizing(on); break;
    case kAspectScale: o.SetOwnAspectLockForScaling(on); break;
    case kExpose: o.SetExposeAsChild(on); break;
    case kConcealScript: o.SetConcealScript(on); break;
    case kConcealChildren: o.SetConcealChildren(on); break;
    case kReadonlyScript: o.SetReadonlyScript(on); break;
    case kReadonlyChildren: o.SetReadonlyChildren(on); break;
    case kReadonlyProperties: o.SetReadonlyProperties(on); break;
    case kReadonlyParameters: o.SetReadonlyParameters(on); break;
    case kExclude: o.SetExcluded(on); break;
    default: break;
  }
}

ObjectAttributes::ObjectAttributes(CSymbolObj* object) : m_object(object) {
  // Without an object the fields keep their defaults, and the methods that need one return early.
  if (!object) return;
  m_name = object->GetName();
  for (int b = 0; b < kBoxCount; ++b) m_checks[b] = ReadBox(*object, b) ? 1 : 0;
  m_outlineColor = ColourOf(*object);
  // Only digests come from the object; a slot's `text` stays empty until TakeKeyResult sets a new
  // password.
  for (int k = 0; k < kSlotCount; ++k) object->GetPassword(k, m_slots[k].digest);
  // Several selected objects with different names: the name is not theirs
  // to share.
  const std::vector<CSymbolObj*> selected = SelectedBeside(*object);
  // Objects without a name do not count: "a", "", "a" leaves the name editable, while "a", "", "b"
  // does not. An edited name is then given to the whole selection.
  if (selected.size() > 1) {
    CString first;
    for (CSymbolObj* s : selected) {
      const CString name = s->GetName();
      if (name.IsEmpty()) continue;
      if (first.IsEmpty()) {
        first = name;
      } else if (name != first) {
        m_nameEditable = false;
        break;
      }
    }
  }
}

// The first entry decides: when it is null, everything stays off even if others follow.
ObjectAttributes::ObjectAttributes(const std::vector<CSymbolObj*>& objects)
    : ObjectAttributes(objects.empty() ? nullptr : objects.front()) {
  if (!m_object) return;
  // Nulls, repeats and the first object are left out, so {A, A, null, B} leaves only B, and {A, A}
  // counts as A alone.
  for (CSymbolObj* o : objects)
    if (o && o != m_object && std::find(m_others.begin(), m_others.end(), o) == m_others.end()) m_others.push_back(o);
  // A list of one is that object alone, with its own undo label.
  m_fromList = !m_others.empty();
  // One name cannot be given to several objects.
  if (m_fromList) m_nameEditable = false;
}

// A slot counts as modified once a password was set for it, even if it is the same one as before,
// since digests are not compared.
bool ObjectAttributes::IsModified() const {
  if (!m_object) return false;
  if (m_nameEditable && m_name != m_object->GetName()) return true;
  for (int b = 0; b < kBoxCount; ++b)
    if ((m_checks[b] != 0) != ReadBox(*m_object, b)) return true;
  if ((m_outlineColor & 0xFFFFFF) != ColourOf(*m_object)) return true;
  for (const Slot& s : m_slots)
    if (s.changed) return true;
  return false;
}

// Differences are measured against `model`, not `target`, so only edited values carry over. If the
// model is not hidden and its box stays clear, a target that is hidden remains so.
void ObjectAttributes::ApplyToObject(const CSymbolObj& model, CSymbolObj& target) const {
  // Invalidated before and after the writes, so that both the old and the new look get repainted.
  target.Invalidate();
  if (m_nameEditable && m_name != model.GetName()) target.SetName(m_name);
  auto write = [&](int box) {
    const bool on = m_checks[box] != 0;
    if (on != ReadBox(model, box)) WriteBox(target, box, on);
  };
  // The outline and its colour go first, which is why the loop after them skips kOutline.
  write(kOutline);
  if ((m_outlineColor & 0xFFFFFF) != ColourOf(model)) target.SetOutlineColor(m_outlineColor & 0xFFFFFF);
  for (int box : kEditingOrder)
    if (box != kOutline) write(box);
  // The passwords go in before the flags they guard, since a password can keep its attribute from
  // being changed. Slots not changed here are left alone, so each target keeps its own passwords
  // there.
  for (int k = 0; k < kSlotCount; ++k)
    if (m_slots[k].changed) target.SetPassword(k, m_slots[k].text);
  for (int box : kGuardedOrder) write(box);
  target.Invalidate();
}

// Returns at once when nothing is modified; Apply relies on that when only the dialog's other page
// has changed.
void ObjectAttributes::ApplyToSelection() const {
  if (!m_object || !IsModified()) return;
  // The page object is written last, so the others compare with its values
  // from before the change.
  for (CSymbolObj* s : SelectedBeside(*m_object))
    if (s != m_object) ApplyToObject(*m_object, *s);
  ApplyToObject(*m_object, *m_object);
}

bool ObjectAttributes::Apply(CDorvoDoc* doc, bool alsoChanged,
                             const std::function<void(const std::vector<CSymbolObj*>&)>& also) const {
  if (!m_object || !doc || (!IsModified() && !alsoChanged)) return false;
  CDorvoObj* parent = m_object->GetParentObj();
  // Taken before any write, so the undo label and the list for `also` come from the same
  // selection.
  const std::vector<CSymbolObj*> selected = SelectedBeside(*m_object);
  if (m_fromList) {
    // The listed objects need not share a parent, so the change is logged on the document's root
    // object.
    CDocObj* root = doc->GetDocObj();
    if (!root) return false;
    root->LogChange(CString(u"Edit attributes for multiple symbols"), 0, 0);
    DocUpdateScope scope(doc);
    root->UpdateAllViews();
    // The listed objects compare with the first one's values from before;
    // the first is written last, with what is selected beside it.
    if (IsModified())
      for (CSymbolObj* other : m_others) ApplyToObject(*m_object, *other);
    // An object both listed and selected is written twice with the same values, because the model
    // keeps its old ones until the last write.
    ApplyToSelection();
    if (alsoChanged && also) {
      std::vector<CSymbolObj*> others = m_others;
      // Adds the selected objects that were not listed: made from {A, B} with A and C selected,
      // `also` gets {B, C}.
      if (selected.size() > 1)
        for (CSymbolObj* s : selected)
          if (s != m_object && std::find(others.begin(), others.end(), s) == others.end()) others.push_back(s);
      also(others);
    }
    return true;
  }
  DocUpdateScope scope(doc);
  if (parent && selected.size() > 1) {
    parent->LogChange(CString(u"Edit attributes within ") + parent->GetNameOrTypeName(), 0, 0);
  } else {
    m_object->LogChange(CString(u"Edit attributes for ") + m_object->GetNameOrTypeName(), 0, 4);
  }
  ApplyToSelection();
  // Here `also` gets the selection as it stands, with m_object in it when that is selected. An
  // empty list stands for the object alone.
  if (alsoChanged && also) also(selected.size() > 1 ? selected : std::vector<CSymbolObj*>());
  if (parent) parent->Invalidate();
  return true;
}

bool ObjectAttributes::IsVisual() const {
  return m_object && m_object->HasVisibleContent() && !m_object->IsLibraryItem();
}

// `slot` must be from 0 to kSlotCount - 1. The lookup goes by the digest alone, not by the object
// that holds it.
bool ObjectAttributes::IsSlotKnown(int slot) const {
  return !IsSlotFree(slot) && FindKnownPassword(m_slots[slot].digest) >= 0;
}

bool ObjectAttributes::IsBoxEnabled(int box) const {
  if (!m_object) return false;
  switch (box) {
    case kOutline:
    case kHide:
    case kLock:
    case kAspectScale:
      return IsVisual();
    // Only an object that takes a new size on its own geometry is resized;
    // the others scale.
    case kAspectResize:
      return IsVisual() && m_object->SupportsAspectLock();
    case kExpose:
      return true;
    // The guarded boxes end up here. One with a password opens up when that password is in the
    // known list, which is also how a correct entry in the Enter dialog takes effect.
    default: {
      const int slot = kBoxes[box].slot;
      return IsSlotFree(slot) || IsSlotKnown(slot);
    }
  }
}

// A slot whose password is not known also reads "Change Password...", although DialogFor asks for
// that password first.
CString ObjectAttributes::KeyCaption(int slot) const {
  return CString(IsSlotFree(slot) ? u"Set Password..." : u"Change Password...");
}

CString ObjectAttributes::DefaultDescription(int slot) const {
  if (!m_object) return CString();
  CDorvoObj* root = m_object->GetDocObj();
  CString text = root ? root->GetNameOrTypeName() : CString();
  text += u":";
  text += m_object->GetFullPath();
  // A slot without a box gives -1, which becomes an empty caption, and the text then ends with the
  // path.
  const CString caption = PlainCaption(BoxOfSlot(slot));
  if (!caption.IsEmpty()) {
    text += u" ";
    text += caption;
  }
  return text;
}

// An unknown password has to be entered first. Once that succeeds it is in the known list, and the
// next call gives Change.
ObjectAttributes::KeyDialog ObjectAttributes::DialogFor(int slot) const {
  if (IsSlotFree(slot)) return KeyDialog::Set;
  return IsSlotKnown(slot) ? KeyDialog::Change : KeyDialog::Enter;
}

bool ObjectAttributes::TakeKeyResult(int slot, KeyDialog dialog, const CString& password,
                                     const CString& description, CString* error) {
  if (slot < 0 || slot >= kSlotCount) return false;
  Slot& s = m_slots[slot];
  // Entering a password only checks it: the slot stays unchanged, so this alone does not make the
  // attributes modified.
  if (dialog == KeyDialog::Enter) {
    if (!s.digest.Accepts(password)) {
      if (error) *error = u"Incorrect password entered";
      return false;
    }
  } else {
    // The text waits here for ApplyToObject, while the digest is replaced at once so that the key
    // captions and enabled boxes follow before anything reaches the object.
    s.text = password;
    s.changed = true;
    s.digest.SetFromText(password);
  }
  // This happens here and not in Apply, so the password stays known even if the attributes are
  // never applied.
  if (!password.IsEmpty()) AddKnownPassword(password, description, true);
  return true;
}
