#include "actions/events/event_header_fields.h"

#include <charconv>
#include <string>

#include "actions/events/event_kinds.h"
#include "model/event_obj.h"
#include "model/symbol_obj.h"

namespace {

using Field = SEventHeaderField;

CString Bit(bool on) { return CString(on ? u"1" : u"0"); }
bool On(const CString& v) { return v == CString(u"1"); }

// The mouse boxes show only where the event's symbol takes mouse events
// in the event's form (a handler of a clip inside a button takes none).
bool TakesMouse(const CEventObj& e) {
  auto* symbol = const_cast<CDorvoObj*>(e.GetEnclosingSymbol());
  if (!symbol) return true;
  if (!symbol->IsButtonObj() && symbol->GetEnclosingButton()) return false;
  return e.IsSelfForm() ? symbol->AcceptsEventCategory3() : symbol->AcceptsEventCategory2();
}

// A button or clip tracked as a menu item never sees a release outside.
bool TakesReleaseOutside(const CEventObj& e) {
  const auto* symbol = dynamic_cast<const CSymbolObj*>(e.GetEnclosingSymbol());
  return TakesMouse(e) && !(symbol && (symbol->IsButtonObj() || symbol->IsSpriteObj()) && symbol->IsTrackAsMenu());
}

// A mouse condition box: ticked when any of its bits is set; ticking sets
// all of them, clearing clears all.
Field Condition(int id, const char16_t* label, DWORD bits) {
  return {id,
          CString(label),
          Field::kCheck,
          [bits](const CEventObj& e) { return Bit((e.GetFlags() & bits) != 0); },
          [bits](CEventObj& e, const CString& v) { e.SetFlags(On(v) ? (e.GetFlags() | bits) : (e.GetFlags() & ~bits)); },
          bits == kEventReleaseOutside ? TakesReleaseOutside : TakesMouse};
}

bool ParseInt(const CString& text, int& out) {
  CString t = text;
  t.Trim();
  const std::string s = t.ToUtf8();
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

SEventHeaderDialog EventHeaderDialogFor(const CEventObj& event) {
  SEventHeaderDialog d;
  auto scope = [](const char16_t* parentLabel) {
    return Field{2642, CString(parentLabel), Field::kScope,
                 [](const CEventObj& e) { return Bit(!e.IsSelfForm()); },
                 [](CEventObj& e, const CString& v) { e.SetSelfForm(!On(v)); }};
  };
  if (event.IsKindOf(RUNTIME_CLASS(CEventEnterFrame))) {
    d.templateId = 5129;
    d.title = CString(u"onSelfEvent (enterFrame)");
    d.fields.push_back({1683, CString(u"Every frame including first"), Field::kCheck,
                        [](const CEventObj& e) { return Bit(e.IsIncludingFirstFrame()); },
                        [](CEventObj& e, const CString& v) { e.SetIncludingFirstFrame(On(v)); }});
  } else if (event.IsKindOf(RUNTIME_CLASS(CEventChanged))) {
    d.templateId = 5127;
    d.title = CString(u"on (changed)");
    d.fields.push_back(scope(u"Parent object"));
  } else if (event.IsAtFrame()) {
    d.templateId = 5126;
    d.title = CString(u"onFrame");
    d.fields.push_back({1684, CString(u"On Frame:"), Field::kInteger,
                        [](const CEventObj& e) {
                          // The header counts frames from 1.
                          return CString::FromInt(static_cast<const CEventAtFrame&>(e).GetFrame() + 1);
                        },
                        [](CEventObj& e, const CString& v) {
                          int frame = 0;
                          if (ParseInt(v, frame) && frame >= 1) e.SetFrame(frame - 1, true);
                        }});
    d.fields.push_back({1681, CString(u"After events for placed objects"), Field::kCheck,
                        [](const CEventObj& e) { return Bit(e.IsAfterPlacedObjectEvents()); },
                        [](CEventObj& e, const CString& v) { e.SetAfterPlacedObjectEvents(On(v), true); }});
    d.fields.push_back({1682, CString(u"Once, before the frame's other scripts (initClip)"), Field::kCheck,
                        [](const CEventObj& e) { return Bit(e.IsInitClip()); },
                        [](CEventObj& e, const CString& v) { e.SetInitClip(On(v), true); }});
  } else if (event.IsKindOf(RUNTIME_CLASS(CEventClass))) {
    // The setters run in this order: the name, extends, implements, then
    // the dynamic, interface and intrinsic flags.
    d.templateId = 5128;
    d.title = CString(u"class");
    auto text = [](int id, const char16_t* label, CString (CEventClass::*get)() const,
                   void (CEventClass::*set)(const CString&)) {
      return Field{id, CString(label), Field::kPlainText,
                   [get](const CEventObj& e) { return (static_cast<const CEventClass&>(e).*get)(); },
                   [set](CEventObj& e, const CString& v) { (static_cast<CEventClass&>(e).*set)(v); }};
    };
    auto flag = [](int id, const char16_t* label, bool (CEventClass::*get)() const, void (CEventClass::*set)(bool)) {
      return Field{id, CString(label), Field::kCheck,
                   [get](const CEventObj& e) { return Bit((static_cast<const CEventClass&>(e).*get)()); },
                   [set](CEventObj& e, const CString& v) { (static_cast<CEventClass&>(e).*set)(On(v)); }};
    };
    d.fields = {
        text(1523, u"Class:", &CEventClass::GetQualifiedName, &CEventClass::SetQualifiedName),
        text(1525, u"Extends:", &CEventClass::GetExtends, &CEventClass::SetExtends),
        text(1527, u"Implements:", &CEventClass::GetImplements, &CEventClass::SetImplements),
        flag(1524, u"Dynamic", &CEventClass::IsDynamic, &CEventClass::SetDynamic),
        flag(1529, u"Interface", &CEventClass::IsInterface, &CEventClass::SetInterface),
        flag(1530, u"Intrinsic", &CEventClass::IsIntrinsic, &CEventClass::SetIntrinsic),
    };
  } else if ((event.IsOnEvent() || event.IsOnSelfEvent()) && !event.IsComment() && !event.IsImport() &&
             !event.IsInclude() && !event.IsDeclaration() && !event.IsFunction() && !event.IsBlockBegin() &&
             !event.IsBlockEnd()) {
    d.templateId = 5125;
    d.title = CString(u"on (...)");
    d.fields = {
        Condition(2294, u"&Press", kEventPress),
        Condition(2295, u"&Release", kEventRelease),
        Condition(2296, u"Release outsi&de", kEventReleaseOutside),
        Condition(2298, u"Roll o&ver", kEventRollOver),
        Condition(2291, u"&Drag over", kEventDragOver),
        Condition(2297, u"Roll &out", kEventRollOut),
        Condition(2290, u"Dra&g out", kEventDragOut),
        {2292, CString(u"Key: "), Field::kText,
         [](const CEventObj& e) {
           CString name = GetKeyPressKeyName(e.GetFlags());
           name.Remove(u'"');
           return name;
         },
         [](CEventObj& e, const CString& v) { e.SetFlags((e.GetFlags() & 0x1FF) | ParseKeyPressKey(v)); }},
        scope(u"Parent"),
    };
  }
  return d;
}

bool CheckEventHeaderValues(const SEventHeaderDialog& dialog, const std::vector<CString>& values, CString* message) {
  if (values.size() != dialog.fields.size()) return false;
  for (size_t i = 0; i < values.size(); ++i) {
    const Field& f = dialog.fields[i];
    int n = 0;
    if (f.kind == Field::kInteger && (!ParseInt(values[i], n) || n < 1)) {
      if (message) *message = CString(u"Enter a frame number of 1 or more.");
      return false;
    }
    if (f.kind == Field::kText && !values[i].IsEmpty() && ParseKeyPressKey(values[i]) == 0) {
      if (message) *message = CString(u"Enter a key: one character or a key name such as Enter.");
      return false;
    }
  }
  return true;
}

bool EventHeaderValuesDiffer(const SEventHeaderDialog& dialog, const CEventObj& event,
                             const std::vector<CString>& values) {
  if (values.size() != dialog.fields.size()) return false;
  for (size_t i = 0; i < values.size(); ++i)
    if (dialog.fields[i].get(event) != values[i]) return true;
  return false;
}

bool ApplyEventHeaderValues(const SEventHeaderDialog& dialog, CEventObj& event, const std::vector<CString>& values,
                            CString* message) {
  if (!CheckEventHeaderValues(dialog, values, message) || !EventHeaderValuesDiffer(dialog, event, values)) return false;
  for (size_t i = 0; i < values.size(); ++i)
    if (dialog.fields[i].get(event) != values[i]) dialog.fields[i].set(event, values[i]);
  return true;
}

const std::vector<CString>& EventKeyMenuTexts() {
  static const std::vector<CString> keys = {
      u"Space", u"",       u"Left",   u"Right",     u"Up",  u"Down",  u"",       u"Home",
      u"End",   u"",       u"PageUp", u"PageDown",  u"",    u"Insert", u"Delete", u"Backspace",
      u"",      u"Tab",    u"Enter",  u"Escape"};
  return keys;
}
