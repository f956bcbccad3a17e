// The component definition file: reading, writing and merging.
#include "components/component_definition.h"

#include <memory>
#include <string>

#include "components/xml_tag.h"
#include "model/symbol_component_handles.h"
#include "model/symbol_obj.h"
#include "model/util/text_files.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

// The index is the type number, 0 to 10, and the strings are what the file holds; a change of
// order or spelling would alter how existing files are read.
const char16_t* const kTypeNames[] = {u"Group",         u"Int",      u"Number",   u"String",
                                      u"Boolean",       u"Color",    u"Documentation",
                                      u"ObjectProperties", u"FileList", u"FileOpen", u"Folder"};

// Indexed by control number, 0 to 23. Number 7 has no name, so every lookup tests the entry for
// null before using it.
const char16_t* const kControlNames[] = {
    u"group",      u"edit",         u"list",       u"combo",          u"spin",         u"color+alpha",
    u"color",      nullptr,         u"large edit", u"URL",            u"Local file",   u"Static text",
    u"properties", u"Other File",   u"Audio File", u"Video File",     u"Image File",   u"Animation File",
    u"Vector File", u"Text File",   u"checkbox",   u"pushbutton",     u"popup edit",   u"folderCtrl"};

const char16_t* const kFileTypeNames[] = {u"Qmv", u"Image", u"Video", u"Audio", u"Text", u"HTML", u"XML", u"Other"};

// Entry i stands for the type value (i + 1) * 16, from 16 for InRect to 112 for NoLimit.
const char16_t* const kHandleTypeNames[] = {u"InRect",  u"OnRect",  u"InEllipse", u"OnEllipse",
                                            u"OnEdge",  u"OnPoint", u"NoLimit"};
// The nine positions row by row, with Entire at index 4, the middle.
const char16_t* const kLimitNames[] = {u"TopLeft", u"Top",        u"TopRight", u"Left",       u"Entire",
                                       u"Right",   u"BottomLeft", u"Bottom",   u"BottomRight"};

bool NoCase(const CString& a, const char16_t* b) { return a.CompareNoCase(CString(b)) == 0; }

// Anything else, an empty value included, counts as false.
bool ParseFlag(const CString& t) { return NoCase(t, u"true") || NoCase(t, u"yes") || t == u"1"; }
CString FlagText(bool on) { return CString(on ? u"true" : u"false"); }

// The hooks each panel writes, in the file's order.
constexpr int kComponentHooks[] = {HOOK_UPDATE, HOOK_APPLY_BEFORE, HOOK_APPLY_AFTER};
constexpr int kWizardHooks[] = {HOOK_UPDATE,        HOOK_APPLY_BEFORE, HOOK_APPLY_AFTER, HOOK_WHEN_IDLE,
                                HOOK_AFTER_OPEN,    HOOK_BEFORE_SAVE,  HOOK_BEFORE_CLOSE, HOOK_BEFORE_EXPORT,
                                HOOK_BEFORE_UPLOAD, HOOK_BUTTON1,      HOOK_BUTTON2,     HOOK_BUTTON3,
                                HOOK_BUTTON4,       HOOK_BUTTON5};

// Saving and loading both go through here, which keeps them on the same set of hooks for a panel.
template <class F>
void ForEachHook(EDefinitionPanel panel, F f) {
  if (panel == EDefinitionPanel::kComponent) {
    for (int h : kComponentHooks) f(h);
  } else {
    for (int h : kWizardHooks) f(h);
  }
}

// The attribute values of an element; a child element of an attribute's
// name whose first child is text overrides the attribute.
CString Field(const CXMLTag& e, const char16_t* name) {
  // The attribute is the starting value; if several child elements match, the last one wins.
  CString v = e.GetAttribute(CString(name));
  for (int i = 0; i < e.GetChildCount(); ++i) {
    const CXMLTag* c = e.GetChild(i);
    if (c->GetName() == name && c->GetChildCount() > 0 && c->GetChild(0)->IsTextNode())
      v = c->GetChild(0)->GetText();
  }
  return v;
}

// nameField says which member is the key. A match is replaced as a whole at its old position, so
// the order of the list stays; an entry with a new key goes to the end.
template <class T>
void MergeByName(std::vector<T>& list, T entry, CString T::*nameField) {
  for (T& e : list) {
    if (e.*nameField == entry.*nameField) {
      e = std::move(entry);
      return;
    }
  }
  list.push_back(std::move(entry));
}

CXMLTag* NewElement(CXMLTag& parent, const char16_t* name) {
  auto* e = new CXMLTag;
  e->SetName(CString(name));
  parent.AddChild(e);
  return e;
}

// The object's lists are parallel arrays, with the name list setting the count; a shorter one
// yields the fallback for the entries it lacks instead of a read past its end.
template <class T>
T At(const std::vector<T>& v, size_t i, T fallback) {
  return i < v.size() ? v[i] : fallback;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Names

CString ComponentTypeName(int type) { return type >= 0 && type <= 10 ? CString(kTypeNames[type]) : CString(); }

int ParseComponentTypeName(const CString& name) {
  for (int i = 0; i <= 10; ++i) {
    if (NoCase(name, kTypeNames[i])) return i;
  }
  // "ImageList" is read as type 8 but saved again as "FileList".
  return NoCase(name, u"ImageList") ? 8 : -1;
}

CString ComponentControlName(int control) {
  return control >= 0 && control <= 23 && kControlNames[control] ? CString(kControlNames[control]) : CString();
}

int ParseComponentControlName(const CString& name) {
  if (name.IsEmpty()) return -1;
  for (int i = 0; i <= 23; ++i) {
    if (kControlNames[i] && NoCase(name, kControlNames[i])) return i;
  }
  // "File List" is a second name for control 13, which is saved as "Other File".
  return NoCase(name, u"File List") ? 13 : -1;
}

namespace {

// Same numbering as kTypeNames with other wording: type 9 is "File" here and "FileOpen" in the
// definition file.
const char16_t* const kTypeTexts[] = {u"Group",   u"Int",   u"Number",           u"String",    u"Boolean", u"Color",
                                      u"Documentation", u"Object Properties", u"File List", u"File", u"Folder"};

const char16_t* const kControlTexts[] = {
    u"group",       u"edit",         u"list",        u"combo",           u"spin",        u"color+alpha",
    u"color",       nullptr,         u"large edit",  u"URL",             u"Local file",  u"Static text",
    u"Object Properties", u"Other files", u"Audio Files", u"Video Files", u"Image Files", u"Animation Files",
    u"Vector Files", u"Text Files",  u"checkbox",    u"pushbutton",      u"popup edit",  u"Folder Picker"};

}  // namespace

CString ParameterTypeText(int type) { return type >= 0 && type <= 10 ? CString(kTypeTexts[type]) : CString(); }

int ParseParameterTypeText(const CString& text) {
  for (int i = 0; i <= 10; ++i)
    if (NoCase(text, kTypeTexts[i])) return i;
  // Falls back to the names of the definition file, so both "File List" and "FileList" give 8.
  return ParseComponentTypeName(text);
}

CString ControlText(int control) {
  return control >= 0 && control <= 23 && kControlTexts[control] ? CString(kControlTexts[control]) : CString();
}

int ParseControlText(const CString& text) {
  if (text.IsEmpty()) return -1;
  for (int i = 0; i <= 23; ++i)
    if (kControlTexts[i] && NoCase(text, kControlTexts[i])) return i;
  // The same fallback for controls: "Image Files" matches the table above and "Image File" the
  // names of the definition file, both giving 16.
  return ParseComponentControlName(text);
}

// Holds each type number from 0 to 10 once, String first and ObjectProperties last, so a new type
// needs a place here too.
std::vector<int> ParameterTypeChoiceOrder() { return {3, 2, 1, 4, 5, 0, 6, 8, 9, 10, 7}; }

// Kinds count from 1, so the table index is one less: kind 1 is "Qmv". Both 0 and -1 give an empty
// string.
CString WizardFileTypeName(int kind) { return kind >= 1 && kind <= 8 ? CString(kFileTypeNames[kind - 1]) : CString(); }

int ParseWizardFileTypeName(const CString& name) {
  for (int i = 1; i <= 8; ++i) {
    if (NoCase(name, kFileTypeNames[i - 1])) return i;
  }
  return -1;
}

// A constraint is the negated sum of a type, in steps of 16, and a position from 0 to 8. For -37
// the sum is 32 + 5, so the type is "OnRect" and HandleLimitName gives "Right". A type of 0 or
// above 96 reads as "NoLimit".
CString HandleTypeName(int constraint) {
  const int type = (-constraint) & 0xF0;
  return CString(type >= 16 && type <= 96 ? kHandleTypeNames[type / 16 - 1] : u"NoLimit");
}

CString HandleLimitName(int constraint) {
  const int type = (-constraint) & 0xF0;
  int position = (-constraint) & 0x0F;
  // Four bits can also hold 9 to 15, beyond the nine names; these are read as the middle.
  if (position > 8) position = 4;
  // For OnPoint and NoLimit the middle is written "Center" instead of "Entire": -100 is 96 + 4, so
  // "OnPoint" with "Center".
  if (position == 4 && (type == 96 || type == 112)) return CString(u"Center");
  return CString(kLimitNames[position]);
}

// The reverse of the two functions above: "OnRect" and "Right" give 32 + 5, so -37. An unknown
// type stays at 112, NoLimit, and an unknown limit at 0, TopLeft. The position never exceeds 8, so
// it cannot spill into the type bits.
int ParseHandleConstraint(const CString& type, const CString& limit) {
  int t = 112;
  for (int i = 0; i < 7; ++i) {
    if (NoCase(type, kHandleTypeNames[i])) t = (i + 1) * 16;
  }
  int p = 0;
  for (int i = 0; i < 9; ++i) {
    if (NoCase(limit, kLimitNames[i])) p = i;
  }
  if (NoCase(limit, u"Center")) p = 4;
  return -(t + p);
}

// Writes each UTF-16 unit as four hex digits, low byte first, so "A" (0x0041) becomes "4100". Line
// breaks and quotes in a script thus reach the XML as plain digits.
CString EncodeHookScript(const CString& script) {
  static const char16_t kHex[] = u"0123456789abcdef";
  std::u16string out;
  out.reserve(size_t(script.GetLength()) * 4);
  for (int i = 0; i < script.GetLength(); ++i) {
    const unsigned u = script[i];
    for (unsigned byte : {u & 0xFF, u >> 8}) {
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  return CString(out);
}

CString DecodeHookScript(const CString& hex) {
  std::u16string out;
  const int n = hex.GetLength();
  out.reserve(size_t(n / 4 + 1));
  // An incomplete last group is dropped.
  for (int i = 0; i + 4 <= n; i += 4) {
    unsigned bytes[2] = {0, 0};
    for (int b = 0; b < 2; ++b) {
      for (int d = 0; d < 2; ++d) {
        const int v = HexDigit(hex[i + b * 2 + d]);
        // A character that is no hex digit adds nothing but still uses its place in the group of
        // four: "4x00" gives a first byte of 4.
        if (v >= 0) bytes[b] = bytes[b] * 16 + unsigned(v);
      }
    }
    // The first byte is the low half, as EncodeHookScript writes it: "4100" gives 0x41 and 0x00,
    // joined to 0x0041.
    out.push_back(char16_t((bytes[0] & 0xFF) | ((bytes[1] & 0xFF) << 8)));
  }
  return CString(out);
}

// SaveToXML writes these names and LoadFromXML looks for them, so a hook added to the panel lists
// needs a case here.
CString HookElementName(int hook) {
  switch (hook) {
    case HOOK_UPDATE: return CString(u"CAuthorComponentUpdate");
    case HOOK_APPLY_BEFORE: return CString(u"CAuthorComponentApplyBefore");
    case HOOK_APPLY_AFTER: return CString(u"CAuthorComponentApplyAfter");
    case HOOK_WHEN_IDLE: return CString(u"CAuthorComponentWhenIdle");
    case HOOK_AFTER_OPEN: return CString(u"CAuthorComponentAfterOpen");
    case HOOK_BEFORE_SAVE: return CString(u"CAuthorComponentBeforeSave");
    case HOOK_BEFORE_CLOSE: return CString(u"CAuthorComponentBeforeClose");
    case HOOK_BEFORE_EXPORT: return CString(u"CAuthorComponentBeforeExport");
    case HOOK_BEFORE_UPLOAD: return CString(u"CAuthorComponentBeforeUpload");
    case HOOK_BUTTON1: return CString(u"CAuthorComponentButton1");
    case HOOK_BUTTON2: return CString(u"CAuthorComponentButton2");
    case HOOK_BUTTON3: return CString(u"CAuthorComponentButton3");
    case HOOK_BUTTON4: return CString(u"CAuthorComponentButton4");
    case HOOK_BUTTON5: return CString(u"CAuthorComponentButton5");
    default: return CString();
  }
}

// ---------------------------------------------------------------------------
// The object

void CComponentDefinition::ReadFrom(const CDorvoObj& object) {
  // Everything held before is replaced, unlike in LoadFromXML, which merges. A new member of a row
  // needs a line here and one in WriteTo.
  const CComponentArrays& c = object.GetComponentArrays();
  parameters.clear();
  for (size_t i = 0; i < c.paramNames.size(); ++i) {
    SComponentParameter p;
    p.name = c.paramNames[i];
    p.displayName = At(c.paramTexts2, i, CString());
    p.prompt = At(c.paramTexts3, i, CString());
    p.type = At(c.paramTypes, i, -1);
    p.control = At(c.paramControlKinds, i, -1);
    p.controlParams = At(c.paramTexts4, i, CString());
    p.displayParams = At(c.paramTexts5, i, CString());
    p.associated = At(c.paramAssociated, i, CString());
    p.exported = At(c.paramExported, i, false);
    p.flag2 = At(c.paramFlags2, i, false);
    parameters.push_back(std::move(p));
  }
  constants.clear();
  for (size_t i = 0; i < c.constNames.size(); ++i) {
    constants.push_back({c.constNames[i], At(c.constTypes, i, -1), At(c.constValues, i, CString()),
                         At(c.constExported, i, false), At(c.constTexts2, i, CString())});
  }
  files.clear();
  for (size_t i = 0; i < c.fileTexts.size(); ++i) {
    files.push_back({c.fileTexts[i], At(c.fileKinds, i, -1), At(c.fileExported, i, false)});
  }
  handles.clear();
  // Only a symbol has handles; for another object the list stays empty. The const dropped for the
  // cast comes back with the type of s.
  if (const auto* s = DYNAMIC_DOWNCAST(CSymbolObj, const_cast<CDorvoObj*>(&object))) {
    for (int i = 0; i < s->GetHandleCount(); ++i) {
      handles.push_back({s->GetHandleNames()[size_t(i)], GetHandleTooltip(*s, i), GetHandleConstraint(*s, i),
                         GetHandleCounter(*s, i), s->GetHandlePointArray()[size_t(i)]});
    }
  }
  for (int h = 0; h < HOOK_COUNT; ++h) hooks[size_t(h)] = object.GetHookText(h);
}

void CComponentDefinition::WriteTo(CDorvoObj& object) const {
  object.ClearComponentParameters();
  object.ClearComponentConstants();
  object.ClearComponentWizardFiles();
  CComponentArrays& c = object.GetComponentArraysMutable();
  // Each parameter pushes one value onto every array, which keeps them equally long and aligned by
  // index.
  for (const SComponentParameter& p : parameters) {
    c.paramNames.push_back(p.name);
    c.paramTexts2.push_back(p.displayName);
    c.paramTexts3.push_back(p.prompt);
    c.paramTypes.push_back(p.type);
    c.paramControlKinds.push_back(p.control);
    c.paramTexts4.push_back(p.controlParams);
    c.paramTexts5.push_back(p.displayParams);
    c.paramAssociated.push_back(p.associated);
    c.paramExported.push_back(p.exported);
    c.paramFlags2.push_back(p.flag2);
  }
  for (const SComponentConstant& k : constants) {
    c.constNames.push_back(k.name);
    c.constTypes.push_back(k.type);
    c.constValues.push_back(k.value);
    c.constExported.push_back(k.exported);
    c.constTexts2.push_back(k.comment);
  }
  for (const SComponentWizardFile& f : files) {
    c.fileTexts.push_back(f.path);
    c.fileKinds.push_back(f.kind);
    c.fileExported.push_back(f.exported);
  }
  if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, &object)) {
    // The handles are set up anew when they differ, keeping the points of
    // handles that stay.
    std::vector<SComponentHandle> now;
    for (int i = 0; i < s->GetHandleCount(); ++i) {
      now.push_back({s->GetHandleNames()[size_t(i)], GetHandleTooltip(*s, i), GetHandleConstraint(*s, i),
                     GetHandleCounter(*s, i), s->GetHandlePointArray()[size_t(i)]});
    }
    if (now != handles) {
      s->ClearComponentArrays();
      for (const SComponentHandle& h : handles) {
        // A handle whose name the symbol already has keeps its present point; the point in the
        // definition counts only for a new name. A rebuild caused by a changed tooltip therefore
        // moves nothing.
        CDoublePoint p = h.point;
        for (const SComponentHandle& old : now) {
          if (old.name == h.name) p = old.point;
        }
        AddHandle(*s, h.name, h.tooltip, h.constraint, h.counter, p);
      }
    }
  }
  for (int h = 0; h < HOOK_COUNT; ++h) object.SetHookText(h, hooks[size_t(h)]);
}

// ---------------------------------------------------------------------------
// XML

void CComponentDefinition::SaveToXML(CXMLTag& root, EDefinitionPanel panel, bool withHooks) const {
  for (const SComponentParameter& p : parameters) {
    // The name is the key for merging on load, so a row without one is not written.
    if (p.name.IsEmpty()) continue;
    CXMLTag* e = NewElement(root, u"CAuthorComponentParameters");
    e->SetAttribute(CString(u"name"), p.name);
    e->SetAttribute(CString(u"displayname"), p.displayName);
    e->SetAttribute(CString(u"prompt"), p.prompt);
    e->SetAttribute(CString(u"type"), ComponentTypeName(p.type));
    e->SetAttribute(CString(u"control"), ComponentControlName(p.control));
    e->SetAttribute(CString(u"controlparams"), p.controlParams);
    e->SetAttribute(CString(u"displayparams"), p.displayParams);
    e->SetAttribute(CString(u"assocproperty"), p.associated);
    e->SetAttribute(CString(u"export"), FlagText(p.exported));
  }
  for (const SComponentConstant& k : constants) {
    if (k.name.IsEmpty()) continue;
    CXMLTag* e = NewElement(root, u"CAuthorComponentConstants");
    e->SetAttribute(CString(u"name"), k.name);
    e->SetAttribute(CString(u"type"), ComponentTypeName(k.type));
    e->SetAttribute(CString(u"value"), k.value);
    e->SetAttribute(CString(u"export"), FlagText(k.exported));
    e->SetAttribute(CString(u"Comment"), k.comment);
  }
  if (panel == EDefinitionPanel::kWizard) {
    for (const SComponentWizardFile& f : files) {
      if (f.path.IsEmpty()) continue;
      CXMLTag* e = NewElement(root, u"WizardFiles");
      e->SetAttribute(CString(u"WizardFileName"), f.path);
      e->SetAttribute(CString(u"WizardFileType"), WizardFileTypeName(f.kind));
      e->SetAttribute(CString(u"WizardFileExport"), FlagText(f.exported));
    }
  } else if (withHooks || !handles.empty()) {
    // When hooks are saved, this element is written even with no handles inside; without hooks,
    // only when there are some.
    CXMLTag* list = NewElement(root, u"handle");
    for (const SComponentHandle& h : handles) {
      CXMLTag* e = NewElement(*list, u"CAuthorComponentHandles");
      e->SetAttribute(CString(u"name"), h.name);
      e->SetAttribute(CString(u"tooltip"), h.tooltip);
      e->SetAttribute(CString(u"type"), HandleTypeName(h.constraint));
      e->SetAttribute(CString(u"limit"), HandleLimitName(h.constraint));
      // Only on or off goes into the file, neither the counter's value nor the point. LoadFromXML
      // can keep them from an existing handle of the same name.
      e->SetAttribute(CString(u"counter"), CString(h.counter >= 0 ? u"Enable" : u"Disable"));
    }
  }
  if (!withHooks) return;
  ForEachHook(panel, [&](int hook) {
    // Each hook of the panel gets its element, with an empty ScriptText when there is no script.
    CXMLTag* e = NewElement(root, HookElementName(hook).c_str());
    e->SetAttribute(CString(u"ScriptText"), EncodeHookScript(hooks[size_t(hook)]));
  });
}

// Rows merge by name: a row in the file replaces its namesake, and rows the file does not mention
// stay. Hooks differ: all those of the panel are overwritten at the end. Elements that belong to
// the other panel are passed over.
void CComponentDefinition::LoadFromXML(const CXMLTag& root, EDefinitionPanel panel) {
  for (int i = 0; i < root.GetChildCount(); ++i) {
    const CXMLTag& e = *root.GetChild(i);
    const CString& n = e.GetName();
    if (n == u"CAuthorComponentParameters") {
      // Built from nothing, so no value of an older parameter with the same name is carried over.
      SComponentParameter p;
      p.name = Field(e, u"name");
      p.displayName = Field(e, u"displayname");
      p.prompt = Field(e, u"prompt");
      p.type = ParseComponentTypeName(Field(e, u"type"));
      p.control = ParseComponentControlName(Field(e, u"control"));
      p.controlParams = Field(e, u"controlparams");
      p.displayParams = Field(e, u"displayparams");
      p.associated = Field(e, u"assocproperty");
      p.exported = ParseFlag(Field(e, u"export"));
      MergeByName(parameters, std::move(p), &SComponentParameter::name);
    } else if (n == u"CAuthorComponentConstants") {
      SComponentConstant k;
      k.name = Field(e, u"name");
      k.type = ParseComponentTypeName(Field(e, u"type"));
      k.value = Field(e, u"value");
      k.exported = ParseFlag(Field(e, u"export"));
      k.comment = Field(e, u"Comment");
      MergeByName(constants, std::move(k), &SComponentConstant::name);
    } else if (n == u"WizardFiles" && panel == EDefinitionPanel::kWizard) {
      SComponentWizardFile f;
      f.path = Field(e, u"WizardFileName");
      f.kind = ParseWizardFileTypeName(Field(e, u"WizardFileType"));
      f.exported = ParseFlag(Field(e, u"WizardFileExport"));
      MergeByName(files, std::move(f), &SComponentWizardFile::path);
    } else if (n == u"handle" && panel == EDefinitionPanel::kComponent) {
      for (int j = 0; j < e.GetChildCount(); ++j) {
        const CXMLTag& h = *e.GetChild(j);
        if (h.GetName() != u"CAuthorComponentHandles") continue;
        SComponentHandle row;
        row.name = Field(h, u"name");
        row.tooltip = Field(h, u"tooltip");
        row.constraint = ParseHandleConstraint(Field(h, u"type"), Field(h, u"limit"));
        row.counter = NoCase(Field(h, u"counter"), u"Enable") ? 0 : -1;
        // An old handle lends its point and, where both are enabled, its count: an old 7 with
        // "Enable" stays 7, "Disable" gives -1, and an old -1 with "Enable" starts at 0.
        for (const SComponentHandle& old : handles) {
          if (old.name == row.name) {
            row.point = old.point;
            if (row.counter >= 0 && old.counter >= 0) row.counter = old.counter;
          }
        }
        MergeByName(handles, std::move(row), &SComponentHandle::name);
      }
    }
  }
  ForEachHook(panel, [&](int hook) {
    const CString element = HookElementName(hook);
    CString script;
    // The scripts of several elements with the same name are joined in file order.
    for (int i = 0; i < root.GetChildCount(); ++i) {
      const CXMLTag& e = *root.GetChild(i);
      if (e.GetName() == element) script += DecodeHookScript(e.GetAttribute(CString(u"ScriptText")));
    }
    // With no element for the hook the script is empty, so loading a file saved without hooks
    // clears this panel's scripts; hooks the panel does not list are left alone.
    hooks[size_t(hook)] = script;
  });
}

CString CComponentDefinition::ToXMLText(EDefinitionPanel panel, bool withHooks) const {
  CXMLTag root;
  root.SetName(CString(u"parameters"));
  SaveToXML(root, panel, withHooks);
  return root.ToText(CString());
}

bool CComponentDefinition::LoadFromXMLText(const CString& text, EDefinitionPanel panel) {
  std::unique_ptr<CXMLTag> root = ParseXMLText(text, CString(u"parameters"));
  // Text without any element is no definition.
  if (!root || root->GetName().IsEmpty()) return false;
  LoadFromXML(*root, panel);
  return true;
}

bool CComponentDefinition::ExportFile(const CString& path, EDefinitionPanel panel, CString* error,
                                      bool withHooks) const {
  CString text = ToXMLText(panel, withHooks);
  // The hook scripts are hex by now, so their own line ends are not affected.
  text.Replace(CString(u"\n"), CString(u"\r\n"));
  // The three bytes in front are the UTF-8 byte order mark.
  const std::string utf8 = "\xEF\xBB\xBF" + text.ToUtf8();
  try {
    CAtomicFile file(path);
    file.Write(utf8.data(), UINT(utf8.size()));
    // Reached only when Write did not throw; a failed write goes to the handler uncommitted.
    file.Commit();
  } catch (CException&) {
    if (error) *error = CString(u"The file \"") + path + u"\" could not be written.";
    return false;
  }
  return true;
}

// Every failure returns before LoadFromXML runs, so the definition then keeps its old content.
// error may be null.
bool CComponentDefinition::ImportFile(const CString& path, EDefinitionPanel panel, CString* error) {
  auto fail = [&](const char16_t* what) {
    if (error) *error = CString(u"The file \"") + path + u"\" " + what;
    return false;
  };
  CString text;
  try {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return fail(u"could not be opened.");
    // Tested before reading, so an oversized file is never taken into memory.
    if (file.GetLength() > ULONGLONG(kMaxDefinitionFileBytes)) return fail(u"is too large for a component definition.");
    text = ReadTextFileWithBOM(file);
  } catch (CException&) {
    return fail(u"could not be read.");
  }
  if (!LoadFromXMLText(text, panel)) return fail(u"is not a component definition.");
  return true;
}
