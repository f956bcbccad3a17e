/*
 * Describes the header of an event as a list of fields, each with a getter and a setter that
 * exchange text, so the dialog code needs no knowledge of event kinds. A description is built for
 * one event, its values are checked as a whole, compared with what the event shows now, and only
 * then are the differing ones set. Key and frame texts are compared by meaning, so a different
 * spelling alone changes nothing. The two key functions at the end turn key codes into text and
 * back, and both the key field and the checks rely on them.
 */
#include "actions/events/event_header_fields.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "actions/events/event_kinds.h"
#include "model/event_obj.h"
#include "model/symbol_obj.h"

namespace {

using Field = SEventHeaderField;

// Check boxes and the scope choice travel as the texts "1" and "0".
CString Bit(bool on) { return CString(on ? u"1" : u"0"); }
// Anything but exactly "1" counts as off, an empty text included.
bool On(const CString& v) { return v == CString(u"1"); }

// The mouse boxes show only where the event's symbol takes mouse events
// in the event's form (a handler of a clip inside a button takes none).
bool TakesMouse(const CEventObj& e) {
  // The const is dropped only to ask the questions below; nothing is changed on the symbol.
  auto* symbol = const_cast<CDorvoObj*>(e.GetEnclosingSymbol());
  // Without a symbol there is nothing to forbid the boxes, so they show.
  if (!symbol) return true;
  if (!symbol->IsButtonObj() && symbol->GetEnclosingButton()) return false;
  return e.IsSelfForm() ? symbol->AcceptsEventCategory3() : symbol->AcceptsEventCategory2();
}

// A button or clip tracked as a menu item never sees a release outside.
bool TakesReleaseOutside(const CEventObj& e) {
  // Null also when the enclosing object is not a CSymbolObj; then the general mouse rule alone
  // decides.
  const auto* symbol = dynamic_cast<const CSymbolObj*>(e.GetEnclosingSymbol());
  return TakesMouse(e) && !(symbol && (symbol->IsButtonObj() || symbol->IsSpriteObj()) && symbol->IsTrackAsMenu());
}

// A mouse condition box: ticked when any of its bits is set; ticking sets
// all of them, clearing clears all.
Field Condition(int id, const char16_t* label, DWORD bits) {
  // The bits are captured by value because the lambdas outlive this call. With press and release
  // set, clearing the release box leaves press and the other flags untouched.
  return {id,
          CString(label),
          Field::kCheck,
          [bits](const CEventObj& e) { return Bit((e.GetFlags() & bits) != 0); },
          [bits](CEventObj& e, const CString& v) { e.SetFlags(On(v) ? (e.GetFlags() | bits) : (e.GetFlags() & ~bits)); },
          bits == kEventReleaseOutside ? TakesReleaseOutside : TakesMouse};
}

Field WithTip(Field f, const char16_t* tip) {
  f.tip = CString(tip);
  return f;
}

// The whole trimmed text must be one decimal number that fits an int: " 12 " gives 12, while an
// empty text, "12a" and "+5" fail. After a failure out may still have been written, as "12a"
// stores 12 first, so use it only when the result is true.
bool ParseInt(const CString& text, int& out) {
  CString t = text;
  t.Trim();
  const std::string s = t.ToUtf8();
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// The first matching kind wins, so the general mouse branch comes last and excludes the kinds that
// are not mouse handlers. The getters and setters cast to the kind tested here without checking
// again; use the description only with an event of that same kind.
SEventHeaderDialog EventHeaderDialogFor(const CEventObj& event) {
  SEventHeaderDialog d;
  // The value is the reverse of the self form: "1" means the parent object, so the getter and the
  // setter both negate. The field has two tips, one for each choice.
  auto scope = [](const char16_t* parentLabel) {
    Field f{2642, CString(parentLabel), Field::kScope,
            [](const CEventObj& e) { return Bit(!e.IsSelfForm()); },
            [](CEventObj& e, const CString& v) { e.SetSelfForm(!On(v)); }};
    f.tip = CString(u"Script within this event refers to the parent object");
    f.selfTip = CString(u"Script within this event refers to this object");
    return f;
  };
  if (event.IsKindOf(RUNTIME_CLASS(CEventEnterFrame))) {
    d.templateId = 5129;
    d.title = CString(u"onSelfEvent (enterFrame)");
    d.fields.push_back(WithTip({1683, CString(u"Every frame including first"), Field::kCheck,
                                [](const CEventObj& e) { return Bit(e.IsIncludingFirstFrame()); },
                                [](CEventObj& e, const CString& v) { e.SetIncludingFirstFrame(On(v)); }},
                               u"Script runs on every frame including first, otherwise only second and subsequent "
                               u"frames"));
  } else if (event.IsKindOf(RUNTIME_CLASS(CEventChanged))) {
    d.templateId = 5127;
    d.title = CString(u"on (changed)");
    d.fields.push_back(scope(u"Parent object"));
  } else if (event.IsAtFrame()) {
    d.templateId = 5126;
    d.title = CString(u"onFrame");
    d.fields.push_back(WithTip({1684, CString(u"On Frame:"), Field::kInteger,
                                [](const CEventObj& e) {
                                  // The header counts frames from 1.
                                  const int frame = static_cast<const CEventAtFrame&>(e).GetFrame();
                                  // Stored frames count from 0, so frame 4 shows as 5; a negative
                                  // frame is shown unchanged.
                                  return CString::FromInt(frame >= 0 ? frame + 1 : frame);
                                },
                                [](CEventObj& e, const CString& v) {
                                  // Zero or less is the first frame.
                                  int frame = 0;
                                  // The reverse of the getter: "5" stores 4. Text that is no
                                  // integer leaves the frame alone.
                                  if (ParseInt(v, frame)) e.SetFrame(frame >= 1 ? frame - 1 : 0, true);
                                }},
                               u"Frame number at which the script should run"));
    d.fields.push_back(WithTip({1681, CString(u"After events for placed objects"), Field::kCheck,
                                [](const CEventObj& e) { return Bit(e.IsAfterPlacedObjectEvents()); },
                                [](CEventObj& e, const CString& v) { e.SetAfterPlacedObjectEvents(On(v), true); }},
                               u"Script runs after any script for objects placed in this frame"));
    d.fields.push_back({1682, CString(u"Once, before the frame's other scripts (initClip)"), Field::kCheck,
                        [](const CEventObj& e) { return Bit(e.IsInitClip()); },
                        [](CEventObj& e, const CString& v) { e.SetInitClip(On(v), true); }});
  } else if (event.IsKindOf(RUNTIME_CLASS(CEventClass))) {
    // The setters run in this order: the name, extends, implements, then
    // the dynamic, interface and intrinsic flags.
    d.templateId = 5128;
    d.title = CString(u"class");
    // Builds a field from a pair of member functions. The plain text kind keeps class names out of
    // the key check, which would refuse a name that is not a key.
    auto text = [](int id, const char16_t* label, CString (CEventClass::*get)() const,
                   void (CEventClass::*set)(const CString&)) {
      return Field{id, CString(label), Field::kPlainText,
                   [get](const CEventObj& e) { return (static_cast<const CEventClass&>(e).*get)(); },
                   [set](CEventObj& e, const CString& v) { (static_cast<CEventClass&>(e).*set)(v); }};
    };
    // The same for a yes/no property, with the value passing through the "1"/"0" text.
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
        WithTip(Condition(2294, u"&Press", kEventPress), u"When user presses the mouse button over this"),
        WithTip(Condition(2295, u"&Release", kEventRelease), u"When user releases the mouse button over this"),
        WithTip(Condition(2296, u"Release outsi&de", kEventReleaseOutside),
                u"When user releases the mouse button outside this"),
        WithTip(Condition(2298, u"Roll o&ver", kEventRollOver), u"When user moves the mouse over this"),
        WithTip(Condition(2291, u"&Drag over", kEventDragOver),
                u"When user drags the mouse outside and back over this"),
        WithTip(Condition(2297, u"Roll &out", kEventRollOut), u"When user moves the mouse outside this"),
        WithTip(Condition(2290, u"Dra&g out", kEventDragOut), u"When user drags the mouse outside this"),
        WithTip({2292, CString(u"Key: "), Field::kText,
                 [](const CEventObj& e) { return EventKeyTextOfCode(int((e.GetFlags() & kEventKeyMask) >> kEventKeyShift)); },
                 [](CEventObj& e, const CString& v) {
                   // Both a blank text (0) and an unreadable one (-1) end as 0, which means no
                   // key.
                   const int code = std::max(0, EventKeyCodeOfText(v));
                   // Keeps the nine low condition bits and replaces the key, so editing the key
                   // leaves the ticked mouse boxes as they were. Code 0 removes the key.
                   e.SetFlags((e.GetFlags() & 0x1FF) | (DWORD(code) << kEventKeyShift));
                 }},
                u"When user presses a key"),
        scope(u"Parent"),
    };
  }
  // An event that matched no branch gets a description without fields.
  return d;
}

// Judges the values without touching the event. They must match the fields in number and order; a
// wrong count fails without a message, so a caller cannot count on one being set. Only integer and
// key fields can fail, and the first bad one decides the message.
bool CheckEventHeaderValues(const SEventHeaderDialog& dialog, const std::vector<CString>& values, CString* message) {
  if (values.size() != dialog.fields.size()) return false;
  for (size_t i = 0; i < values.size(); ++i) {
    const Field& f = dialog.fields[i];
    int n = 0;
    if (f.kind == Field::kInteger && !ParseInt(values[i], n)) {
      if (message) *message = CString(u"Please enter an integer.");
      return false;
    }
    // A blank key passes, since it reads as 0; only -1 is refused.
    if (f.kind == Field::kText && EventKeyCodeOfText(values[i]) < 0) {
      if (message) *message = CString(u"Enter a key: one character or a key name such as Enter.");
      return false;
    }
  }
  return true;
}

namespace {
// A key is the same key however it is written ("Left", "<Left>", quoted);
// a frame the same frame with blanks around it.
bool SameValue(const Field& f, const CString& shown, const CString& typed) {
  if (shown == typed) return true;
  // Compares codes, so "0x20" equals any other text that reads as 32.
  if (f.kind == Field::kText) return EventKeyCodeOfText(shown) == EventKeyCodeOfText(typed);
  int a = 0, b = 0;
  // Both sides are raised to at least 1, as the setter does: typing 0 or -3 where 1 is shown is no
  // change. A text that does not parse counts as different.
  if (f.kind == Field::kInteger) return ParseInt(shown, a) && ParseInt(typed, b) && std::max(a, 1) == std::max(b, 1);
  return false;
}
}  // namespace

// Compares against the event's present state, read afresh through the getters. A wrong number of
// values reports no difference.
bool EventHeaderValuesDiffer(const SEventHeaderDialog& dialog, const CEventObj& event,
                             const std::vector<CString>& values) {
  if (values.size() != dialog.fields.size()) return false;
  for (size_t i = 0; i < values.size(); ++i)
    if (!SameValue(dialog.fields[i], dialog.fields[i].get(event), values[i])) return true;
  return false;
}

bool ApplyEventHeaderValues(const SEventHeaderDialog& dialog, CEventObj& event, const std::vector<CString>& values,
                            CString* message) {
  // All values are checked before the first setter runs, so a bad one leaves the event unchanged.
  // False therefore covers refused values and values that change nothing; the message is written
  // only for a refused integer or key.
  if (!CheckEventHeaderValues(dialog, values, message) || !EventHeaderValuesDiffer(dialog, event, values)) return false;
  // Fields are set in list order, and each is compared just before its turn, so a value that an
  // earlier setter has already brought about is not set again. Unchanged fields never reach their
  // setters.
  for (size_t i = 0; i < values.size(); ++i)
    if (!SameValue(dialog.fields[i], dialog.fields[i].get(event), values[i])) dialog.fields[i].set(event, values[i]);
  return true;
}

// Gives 0 for a blank text, -1 for one that names no key, and otherwise the unshifted key code.
int EventKeyCodeOfText(const CString& text) {
  CString t = text;
  t.Trim();
  if (t.IsEmpty()) return 0;
  // A code by number: "0x" and one or more hex digits, a key code of the
  // condition's seven bits.
  if (t.GetLength() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X')) {
    // Reads digit by digit: "0x20" gives 2, then 2 * 16 + 0 = 32, the code of Space.
    int code = 0;
    for (int i = 2; i < t.GetLength(); ++i) {
      const char16_t c = t[i];
      int digit = -1;
      if (c >= u'0' && c <= u'9') digit = c - u'0';
      else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
      else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
      // One character that is no hex digit spoils the whole text.
      if (digit < 0) return -1;
      code = code * 16 + digit;
      // Tested after every digit, so a long row of digits stops here before the int can overflow.
      if (code > int(kEventKeyMask >> kEventKeyShift)) return -1;
    }
    // "0x0" is refused, because 0 is kept for "no key".
    return code > 0 ? code : -1;
  }
  // The parser's key is already shifted into its place in the flags, so it is shifted back down. A
  // bare "0x" is too short for the branch above and is judged here.
  const DWORD key = ParseKeyPressKey(t);
  return key ? int(key >> kEventKeyShift) : -1;
}

CString EventKeyTextOfCode(int code) {
  // No key shows as an empty text, which EventKeyCodeOfText reads back as 0.
  if (code <= 0) return CString();
  const CString name = GetKeyPressKeyName(DWORD(code) << kEventKeyShift);
  if (!name.IsEmpty()) return name;
  // Room for every code: a code past 0xFFFFF cut short would name another key.
  char hex[16];
  // At least two digits, so a code 5 without a name becomes "0x05", a form that EventKeyCodeOfText
  // reads back as 5.
  std::snprintf(hex, sizeof hex, "0x%2.2x", unsigned(code));
  return CString::FromUtf8(hex);
}

const std::vector<CString>& EventKeyMenuTexts() {
  // Built on the first call and kept, so the returned reference stays valid. The empty entries
  // divide the keys into groups and name no key.
  static const std::vector<CString> keys = {
      u"Space", u"",       u"Left",   u"Right",     u"Up",  u"Down",  u"",       u"Home",
      u"End",   u"",       u"PageUp", u"PageDown",  u"",    u"Insert", u"Delete", u"Backspace",
      u"",      u"Tab",    u"Enter",  u"Escape"};
  return keys;
}
