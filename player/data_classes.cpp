// The data classes of the player's scripts: their global objects and
// prototypes, LoadVars, AsBroadcaster, and the loads of text files beside
// the movie that XML and LoadVars objects ask for.
#include "player/data_classes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "model/util/key_codes.h"
#include "player/actions.h"
#include "player/display.h"
#include "player/edit_text.h"
#include "player/level.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_paths.h"
#include "player/script_text.h"
#include "player/url_loading.h"

namespace {

// Loads a script may have waiting at once; more are refused.
constexpr size_t kMaxDataLoads = 256;
// Texts larger than this are not loaded.
constexpr std::uintmax_t kMaxDataFile = std::uintmax_t(64) << 20;

// A function object without script code: CallMethodWith sees an id of 0 or more in nativeFunction
// and goes to CallNative with it. The function prototype must already be among the special
// objects.
SObjectInstance* MakeFunction(SScriptEngine* e, int id) {
  SObjectInstance* f = e->NewObject(nullptr, false);
  f->nativeFunction = id;
  f->isFunction = true;
  f->SetHiddenMember("__proto__", SValue::Object(e->Special(kSpecialFunctionProto)));
  return f;
}

void AddMethod(SScriptEngine* e, SObjectInstance* o, const char* name, int id) {
  o->SetHiddenMember(name, SValue::Object(MakeFunction(e, id)));
}

void AddProperty(SScriptEngine* e, SObjectInstance* o, const char* name, int getter, int setter) {
  // A setter id of 0 stands for a read-only property and is passed on as null, so 0 cannot serve
  // as the id of a real setter here.
  o->AddProperty(name, SValue::Object(MakeFunction(e, getter)),
                 setter ? SValue::Object(MakeFunction(e, setter)) : SValue::Null());
  // Members are compared by their normalized name, so the name is normalized the same way before
  // the search for the entry to hide.
  const std::string lower = NormalizeMemberName(name);
  for (SObjectInstance::Member& m : o->members)
    if (m.name == lower) m.hidden = true;
}

// A class: its constructor function under `name` in the global object and
// a prototype over `parentProto`.
SObjectInstance* AddClass(SScriptEngine* e, const char* name, int id, SObjectInstance* parentProto) {
  SObjectInstance* f = MakeFunction(e, id);
  SObjectInstance* proto = e->NewObject(nullptr, false);
  proto->SetHiddenMember("__proto__", SValue::Object(parentProto));
  proto->SetHiddenMember("constructor", SValue::Object(f));
  f->SetHiddenMember("prototype", SValue::Object(proto));
  e->Special(kSpecialGlobal)->SetHiddenMember(name, SValue::Object(f));
  // The caller gets the prototype, not the constructor, since methods are added there and a
  // derived class needs it as its parentProto.
  return proto;
}

// The array behind a script value, or null for anything else. The cast relies on the IsArray test
// before it, so callers need no check beyond the null one.
SArrayData* ArrayData(const SValue& v) {
  return v.IsObject() && v.object->native && v.object->native->IsArray() ? static_cast<SArrayData*>(v.object->native.get())
                                                                          : nullptr;
}

// The broadcaster's methods and an empty listener list on `o`.
void MakeBroadcaster(SScriptEngine* e, SObjectInstance* o) {
  SValue broadcaster;
  // The methods are taken from the global AsBroadcaster object, which therefore has to be
  // registered first; without it the object is left as it was.
  if (!e->Special(kSpecialGlobal)->GetMember("AsBroadcaster", broadcaster) || !broadcaster.IsObject()) return;
  for (const char* name : {"addListener", "removeListener", "broadcastMessage"}) {
    SValue f;
    if (broadcaster.object->GetMember(name, f)) o->SetHiddenMember(name, f);
  }
  // A new list is set each time, so making an object a broadcaster again drops the listeners it
  // had.
  o->SetHiddenMember("_listeners", SValue::Object(e->NewArray()));
}

// The file a data load names, read when it lies in the movie's own folder:
// a relative path only, never a URL (a movie being tried out must not reach
// the network or the rest of the disk on its own) nor a path that leaves the
// folder. `why` says what was refused.
bool ReadBesideMovie(SPlayer* p, std::string_view url, std::vector<uint8_t>& bytes, std::string& why) {
  // The query is cut off before the escapes are decoded: "vars.txt?x=1" names vars.txt, while an
  // escaped question mark stays part of the file name.
  const size_t cut = url.find_first_of("?#");
  if (cut != std::string_view::npos) url = url.substr(0, cut);
  // Percent escapes decoded, a '+' kept: the name of a file, not form data.
  const std::string path = PercentDecode(url);
  if (path.empty()) {
    why = "no file is named";
    return false;
  }
  // The test runs on the decoded path, so a colon or backslash written as an escape is refused
  // too. The colon covers both URL schemes and drive letters; path[0] exists because an empty path
  // has already returned.
  if (path.find(':') != std::string::npos || path[0] == '/' || path.find('\\') != std::string::npos) {
    why = "only files beside the movie are loaded, not URLs or absolute paths";
    return false;
  }
  const std::string folder = p ? p->MovieFolder() : std::string();
  std::string resolved;
  // Without a player or a known movie folder there is nothing to be relative to, and every load is
  // refused. From here on the resolved path is used, not the one the script wrote.
  if (folder.empty() || !PathInsideFolders(path, folder, {folder}, resolved)) {
    why = "the file is outside the movie's folder";
    return false;
  }
  // The overloads taking an error code report failure through it instead of throwing out of the
  // player's load step.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(resolved, ec)) {
    why = "there is no such file";
    return false;
  }
  // The size is checked before the buffer is allocated. A failed query also ends here, as its
  // return value is no real size.
  const std::uintmax_t size = std::filesystem::file_size(resolved, ec);
  if (ec || size > kMaxDataFile) {
    why = "the file is too large";
    return false;
  }
  std::ifstream in(resolved, std::ios::binary);
  bytes.resize(size_t(size));
  // An empty file counts as loaded: no read is attempted for it and bytes stays empty.
  if (!in || (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))) {
    why = "the file cannot be read";
    return false;
  }
  return true;
}

// A loaded file as the movie's text: from SWF 6 on a byte-order mark says
// UTF-8 or UTF-16 (the text becomes UTF-8); before, the bytes as they are.
// A zero byte ends the text.
std::string LoadedText(std::vector<uint8_t>& bytes, bool utf8) {
  std::string text;
  if (utf8 && bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    const bool little = bytes[0] == 0xFF;
    std::u16string wide;
    // The loop starts behind the mark and takes whole pairs, so an odd last byte is dropped. The
    // bytes FF FE 41 00 are little-endian and give "A".
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      wide += char16_t(little ? bytes[i] | (bytes[i + 1] << 8) : (bytes[i] << 8) | bytes[i + 1]);
    text = Utf16ToUtf8(wide);
  } else {
    size_t from = 0;
    if (utf8 && bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) from = 3;
    text.assign(bytes.begin() + long(from), bytes.end());
  }
  // The cut comes after the conversion, because UTF-16 text holds zero bytes inside ordinary
  // letters: 41 00 is one character, not the end.
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

// The load counters inside an XML or LoadVars object, to be changed in place. Null means the
// object is neither, and the load and onData natives use that as their type test.
SLoadProgress* ProgressOf(SObjectInstance* o) {
  if (SXmlNodeData* x = XmlNodeOf(o)) return &x->progress;
  if (SLoadVarsData* v = LoadVarsOf(o)) return &v->progress;
  return nullptr;
}

// A negative count means not known yet and becomes undefined in the script. A load starts with a
// total of -1, so getBytesTotal is undefined until the file has been read.
SValue Bytes(int64_t count) { return count < 0 ? SValue() : SValue::Number(double(count)); }

// The text field a focus argument names: the field's object or its target
// path. Null when it names none (clips and buttons take no focus here).
SEditText* FieldNamed(SScriptEngine* e, SPlayer* p, const SValue& v) {
  // p is used without a check, so the caller has to rule out a missing player first, as setFocus
  // does.
  SPlacedObject* o = nullptr;
  if (v.IsObject()) {
    o = v.object->IsClipView() ? v.object->display : nullptr;
  } else if (v.kind == kValueString && p->rootLevel.rootObject) {
    o = ResolveTarget(p, p->rootLevel.rootObject, e->ToText(v), false);
  }
  return o ? o->editText : nullptr;
}

// Selection's methods over the player's keyboard focus: the focused text
// field, its selection and caret (in characters).
SValue SelectionMethod(SScriptEngine* e, SPlayer* p, int id, const std::vector<SValue>& args) {
  SEditText* focus = p ? p->focusedText : nullptr;
  // A focused field without a display object is treated as no focus, because getFocus builds its
  // path from that object.
  if (focus && !focus->object) focus = nullptr;
  switch (id) {
    case kNativeSelectionGetFocus:
      return focus ? SValue::String(DotTargetPath(focus->object)) : SValue::Null();
    case kNativeSelectionSetFocus: {
      if (!p || args.empty()) return SValue::Boolean(false);
      const SValue& v = args[0];
      // Null or undefined takes the focus away and counts as success. A value that names no text
      // field answers false and leaves the focus where it is.
      if (v.kind == kValueNull || v.kind == kValueUndefined) {
        p->ChangeFocus(nullptr);
        return SValue::Boolean(true);
      }
      SEditText* field = FieldNamed(e, p, v);
      if (!field) return SValue::Boolean(false);
      p->ChangeFocus(field);
      return SValue::Boolean(true);
    }
    case kNativeSelectionBeginIndex:
      return SValue::Number(focus ? focus->SelectionStart() : -1);
    case kNativeSelectionEndIndex:
      return SValue::Number(focus ? focus->SelectionEnd() : -1);
    case kNativeSelectionCaretIndex:
      return SValue::Number(focus ? focus->caret : -1);
    case kNativeSelectionSetSelection: {
      if (!focus || args.empty()) return SValue();
      auto index = [&](size_t i, int fallback) {
        const double d = i < args.size() ? e->ToNumber(args[i]) : fallback;
        // NaN becomes 0 and the rest is clamped before the conversion, since a double outside the
        // range of int has no defined result: 1e12 becomes 1e9.
        return d != d ? 0 : int(std::clamp(d, -1.0, 1e9));
      };
      const int anchor = index(0, 0);
      // With one argument the end falls back to the anchor, which makes an empty selection at that
      // position.
      p->SelectFocusedText(anchor, index(1, anchor));
      return SValue();
    }
    default:
      return SValue();
  }
}

}  // namespace

// Joins an object's listed members as name=value pairs: a set first and b second give "b=2&a=1".
// If reading or converting a value throws, the pairs collected so far are returned and the
// exception stays pending for the caller.
std::string UrlEncodedMembers(SScriptEngine* e, SObjectInstance* o) {
  std::vector<std::string> names;
  o->ListMemberNames(names);
  std::string out;
  // The newest variable first, as for-in visits them.
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    SValue v;
    o->Get(*it, v);
    if (e->throwing) break;
    const std::string value = e->ToText(v);
    if (e->throwing) break;
    if (!out.empty()) out += '&';
    out += UrlEncode(*it, false) + "=" + UrlEncode(value, false);
    // Tested after a pair is added, so the text can pass the limit by that one pair but does not
    // grow further.
    if (out.size() > SScriptEngine::kMaxText) break;
  }
  return out;
}

// Fills the global object with the data classes. The object prototype must exist before the call,
// and the order inside matters: XML's prototype is built over XMLNode's, and AsBroadcaster has to
// be in the global object before Selection and the token objects become broadcasters.
void SScriptEngine::InstallDataClasses() {
  SObjectInstance* objectProto = m_specials[kSpecialObjectProto];
  SObjectInstance* node = AddClass(this, "XMLNode", kNativeXmlNode, objectProto);
  static const std::pair<const char*, int> kNodeMethods[] = {
      {"appendChild", kNativeNodeAppendChild}, {"cloneNode", kNativeNodeCloneNode},
      {"hasChildNodes", kNativeNodeHasChildNodes}, {"insertBefore", kNativeNodeInsertBefore},
      {"removeNode", kNativeNodeRemoveNode},   {"toString", kNativeNodeToString},
      {"getNamespaceForPrefix", kNativeNodeNamespaceForPrefix},
      {"getPrefixForNamespace", kNativeNodePrefixForNamespace}};
  for (const auto& [name, id] : kNodeMethods) AddMethod(this, node, name, id);
  static const struct {
    const char* name;
    int getter, setter;
  } kNodeProperties[] = {{"firstChild", kNativeNodeFirstChild, 0},
                         {"lastChild", kNativeNodeLastChild, 0},
                         {"nextSibling", kNativeNodeNextSibling, 0},
                         {"previousSibling", kNativeNodePreviousSibling, 0},
                         {"parentNode", kNativeNodeParentNode, 0},
                         {"childNodes", kNativeNodeChildNodes, 0},
                         {"nodeType", kNativeNodeNodeType, 0},
                         {"attributes", kNativeNodeAttributes, 0},
                         {"nodeName", kNativeNodeGetName, kNativeNodeSetName},
                         {"nodeValue", kNativeNodeGetValue, kNativeNodeSetValue},
                         {"prefix", kNativeNodePrefix, 0},
                         {"localName", kNativeNodeLocalName, 0},
                         {"namespaceURI", kNativeNodeNamespaceUri, 0}};
  for (const auto& p : kNodeProperties) AddProperty(this, node, p.name, p.getter, p.setter);

  SObjectInstance* xml = AddClass(this, "XML", kNativeXml, node);
  static const std::pair<const char*, int> kXmlMethods[] = {
      {"createElement", kNativeXmlCreateElement}, {"createTextNode", kNativeXmlCreateTextNode},
      {"parseXML", kNativeXmlParseXml},           {"load", kNativeXmlLoad},
      {"onData", kNativeXmlOnData},               {"getBytesLoaded", kNativeXmlBytesLoaded},
      {"getBytesTotal", kNativeXmlBytesTotal},   {"sendAndLoad", kNativeXmlSendAndLoad}};
  for (const auto& [name, id] : kXmlMethods) AddMethod(this, xml, name, id);
  // Defaults on the prototype serve every XML object that has no value of its own; being hidden,
  // they are not meant to appear among the object's variables.
  xml->SetHiddenMember("contentType", SValue::String("application/x-www-form-urlencoded"));
  xml->SetHiddenMember("ignoreWhite", SValue::Boolean(false));

  SObjectInstance* vars = AddClass(this, "LoadVars", kNativeLoadVars, objectProto);
  static const std::pair<const char*, int> kVarsMethods[] = {
      {"load", kNativeVarsLoad},         {"decode", kNativeVarsDecode},
      {"toString", kNativeVarsToString}, {"onData", kNativeVarsOnData},
      {"getBytesLoaded", kNativeVarsBytesLoaded}, {"getBytesTotal", kNativeVarsBytesTotal},
      {"sendAndLoad", kNativeVarsSendAndLoad}};
  for (const auto& [name, id] : kVarsMethods) AddMethod(this, vars, name, id);
  vars->SetHiddenMember("contentType", SValue::String("application/x-www-form-urlencoded"));

  // AsBroadcaster is a function object carrying its methods directly, without a prototype, because
  // scripts call AsBroadcaster.initialize on it and create no instances.
  SObjectInstance* broadcaster = MakeFunction(this, kNativeAsBroadcaster);
  static const std::pair<const char*, int> kBroadcasterMethods[] = {
      {"initialize", kNativeBroadcastInitialize}, {"addListener", kNativeBroadcastAddListener},
      {"removeListener", kNativeBroadcastRemoveListener}, {"broadcastMessage", kNativeBroadcastMessage}};
  for (const auto& [name, id] : kBroadcasterMethods) AddMethod(this, broadcaster, name, id);
  m_specials[kSpecialGlobal]->SetHiddenMember("AsBroadcaster", SValue::Object(broadcaster));

  // Selection broadcasts focus changes to its listeners; Key, Mouse and
  // Stage (names the interpreter answers itself) keep their lists here.
  SObjectInstance* selection = NewObject(nullptr, false);
  selection->SetHiddenMember("__proto__", SValue::Object(objectProto));
  MakeBroadcaster(this, selection);
  static const std::pair<const char*, int> kSelectionMethods[] = {
      {"getFocus", kNativeSelectionGetFocus},         {"setFocus", kNativeSelectionSetFocus},
      {"getBeginIndex", kNativeSelectionBeginIndex},  {"getEndIndex", kNativeSelectionEndIndex},
      {"getCaretIndex", kNativeSelectionCaretIndex},  {"setSelection", kNativeSelectionSetSelection}};
  for (const auto& [name, id] : kSelectionMethods) AddMethod(this, selection, name, id);
  m_specials[kSpecialGlobal]->SetHiddenMember("Selection", SValue::Object(selection));
  // The position in this array is the link to the name: TokenBroadcaster maps Key, Mouse and Stage
  // to 0, 1 and 2, so both orders must change together.
  for (SObjectInstance*& b : m_tokenBroadcasters) {
    b = NewObject(nullptr, false);
    b->SetHiddenMember("__proto__", SValue::Object(objectProto));
    MakeBroadcaster(this, b);
  }
  // Key's object holds its named codes and methods too, for a movie that
  // reads them off the object (in a with block, by a path, as a value).
  SObjectInstance* key = m_tokenBroadcasters[0];
  // The list of key names ends with a null name, which stops the loop.
  for (size_t i = 0; const char* name = NamedKeyAt(i); ++i)
    key->SetHiddenMember(name, SValue::Number(NamedKeyCode(name, false), kValueInteger));
  static const std::pair<const char*, int> kKeyMethods[] = {{"getAscii", kNativeKeyGetAscii},
                                                            {"getCode", kNativeKeyGetCode},
                                                            {"isDown", kNativeKeyIsDown},
                                                            {"isToggled", kNativeKeyIsToggled}};
  for (const auto& [name, id] : kKeyMethods) AddMethod(this, key, name, id);
}

// The comparison is exact, case included. Other names give null, and so do these three while there
// is no global object.
SObjectInstance* SScriptEngine::TokenBroadcaster(std::string_view token) {
  static const char* const kTokens[] = {"Key", "Mouse", "Stage"};
  for (size_t i = 0; i < std::size(kTokens); ++i)
    if (token == kTokens[i]) return Special(kSpecialGlobal) ? m_tokenBroadcasters[i] : nullptr;
  return nullptr;
}

// Sends a host event such as a key press to the listeners of Key, Mouse or Stage. The result is
// the number of listeners held when sending began, not how many had a handler; 0 means nothing was
// called.
size_t SScriptEngine::BroadcastToToken(std::string_view token, std::string_view message, std::vector<SValue> args) {
  SObjectInstance* b = TokenBroadcaster(token);
  SValue list;
  SArrayData* a = b && b->Get("_listeners", list) ? ArrayData(list) : nullptr;
  if (!a || a->elements.empty()) return 0;
  // Counted before the call, since a handler may add or remove listeners and the array must not be
  // read through the old pointer afterwards.
  const size_t count = a->elements.size();
  // broadcastMessage expects the message name as its first argument and the handler's arguments
  // after it. args is this function's own copy, so the caller's list is untouched.
  args.insert(args.begin(), SValue::String(message));
  SValue ignored;
  CallMethodWith(b, "broadcastMessage", args, ignored);
  return count;
}

// Calls a member of o by name, or o itself when the name is empty. False means there was nothing
// to call, which callers here ignore because handlers such as onLoad are optional. What the
// function returns goes into result, undefined by default.
bool SScriptEngine::CallMethodWith(SObjectInstance* o, std::string_view name, std::vector<SValue>& args,
                                   SValue& result) {
  result = SValue();
  if (!o) return false;
  SValue fn;
  if (name.empty()) {
    fn = SValue::Object(o);
  } else if (!o->Get(name, fn)) {
    return false;
  }
  if (!fn.IsObject()) return false;
  SObjectInstance* f = fn.object;
  // A clip's method runs in the clip, another object's in the clip the
  // function was made in (else the root movie).
  SSpriteThread* clip = nullptr;
  // The thread must have this very display object as its root; otherwise it belongs to another
  // clip, and the choice passes on to the function's home.
  if (o->isClipView && o->display && o->display->thread && o->display->thread->rootObject == o->display)
    clip = o->display->thread;
  if (!clip && f->home && f->home->display) clip = f->home->display->thread;
  if (!clip && m_player && m_player->rootLevel.rootObject) clip = m_player->rootLevel.rootObject->thread;
  // Native functions are tried before the checks for script code, as they have none. The clip can
  // still be null at this point.
  if (f->nativeFunction >= 0) return CallNative(f->nativeFunction, o, clip, name, false, args, result);
  if (!f->isFunction || f->code.empty() || !m_player) return false;
  // From the host: a run of its own, with its own action budget.
  if (depth == 0) {
    // A call made while a script is running skips this: it goes on spending the outer run's
    // actions, and an exception already pending is not wiped out.
    actionCount = 0;
    throwing = false;
  }
  CallScriptFunction(m_player, f, o, clip, false, args, result);
  return true;
}

void SScriptEngine::QueueDataLoad(SObjectInstance* o, std::string url) {
  // A full queue drops the request without a message. The load native notices by comparing the
  // queue's size before and after.
  if (m_dataLoads.size() < kMaxDataLoads) m_dataLoads.push_back(SDataLoad{o, std::move(url)});
}

void SScriptEngine::ProcessDataLoads() {
  std::vector<SDataLoad> loads;
  // The queue is emptied before any handler runs, so a load that onData or onLoad asks for waits
  // for the next call. A movie that reloads in its handler cannot keep this loop going, and the
  // vector being walked does not change.
  loads.swap(m_dataLoads);
  for (SDataLoad& l : loads) {
    std::vector<uint8_t> bytes;
    std::string why;
    // The argument starts as undefined and stays so when the file is refused. onData then runs all
    // the same and turns it into onLoad(false).
    std::vector<SValue> args(1);
    SLoadProgress* progress = ProgressOf(l.target);
    if (ReadBesideMovie(m_player, l.url, bytes, why)) {
      // The counters are set before onData so that handlers read final values. They count the
      // file's bytes, which can differ from the length of the text after its mark is removed or
      // UTF-16 is converted.
      if (progress) progress->loaded = progress->total = int64_t(bytes.size());
      args[0] = SValue::String(LoadedText(bytes, Utf8()));
    } else {
      ReportWarning("WARNING: '" + l.url + "' was not loaded: " + why, nullptr);
    }
    SValue ignored;
    CallMethodWith(l.target, "onData", args, ignored);
    // An abort also discards the loads of this batch that have not been handled.
    if (m_player && m_player->abortFlag) break;
  }
}

// Runs one data class native by id, offering it to the XML part first. The answer is true in each
// case, also for a refused call; r then keeps the value it came with unless a case sets it.
bool SScriptEngine::CallDataNative(int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name,
                                   bool construct, std::vector<SValue>& args, SValue& r) {
  if (CallXmlNative(this, id, self, clip, name, construct, args, r)) return true;
  const size_t n = args.size();
  // An object that may take on class data: not a function, not native and not the view of a clip.
  const bool plainSelf = self && !self->isFunction && self->nativeFunction < 0 && !self->isClipView;
  switch (id) {
    case kNativeLoadVars:
      // An object that already holds LoadVars data is left alone, so calling the constructor on it
      // again does not reset its counters.
      if (!plainSelf || LoadVarsOf(self)) return true;
      TakeClassInstance(this, self, std::make_unique<SLoadVarsData>(), "LoadVars");
      r = SValue::Object(self);
      return true;
    case kNativeXmlLoad:
    case kNativeVarsLoad:
    case kNativeXmlSendAndLoad:
    case kNativeVarsSendAndLoad: {
      // sendAndLoad(url, target): the answer goes to the target object. A
      // file beside the movie is read as a server's answer would come; what
      // this object holds is sent nowhere.
      const bool send = id == kNativeXmlSendAndLoad || id == kNativeVarsSendAndLoad;
      // With sendAndLoad the second argument receives the result; if it is missing or no object,
      // the call answers false below.
      SObjectInstance* into = send ? (n >= 2 && args[1].IsObject() ? args[1].object : nullptr) : self;
      SLoadProgress* progress = ProgressOf(into);
      // Both sides must be XML or LoadVars objects: the target for its counters, and the object
      // the method is called on even when it is not the target.
      if (!progress || n < 1 || !ProgressOf(self)) {
        r = SValue::Boolean(false);
        return true;
      }
      // The target is reset at once, while the file is read later in ProcessDataLoads. A script
      // polling it in between sees loaded as false and an unknown total.
      into->SetMember("loaded", SValue::Boolean(false));
      *progress = SLoadProgress{0, -1};
      const size_t before = m_dataLoads.size();
      QueueDataLoad(into, ToText(args[0]));
      r = SValue::Boolean(m_dataLoads.size() > before);
      return true;
    }
    case kNativeXmlOnData:
    case kNativeVarsOnData: {
      if (!ProgressOf(self)) return true;
      std::vector<SValue> loaded(1);
      // Undefined alone marks a failed load. An empty string is a success, so an empty file gives
      // onLoad(true).
      const bool ok = n >= 1 && args[0].kind != kValueUndefined;
      if (ok && id == kNativeXmlOnData) {
        std::vector<SValue> text{args[0]};
        SValue ignored;
        CallXmlNative(this, kNativeXmlParseXml, self, clip, "parseXML", false, text, ignored);
      } else if (ok) {
        std::vector<SValue> text{args[0]};
        SValue ignored;
        // Decoding goes straight to the native by its id, so a decode member the script put on the
        // object is not used here.
        CallDataNative(kNativeVarsDecode, self, clip, "decode", false, text, ignored);
      }
      // Set before onLoad is called, so the handler can already rely on the member. For LoadVars
      // it comes after decoding and wins over a variable of that name in the file.
      self->SetMember("loaded", SValue::Boolean(ok));
      loaded[0] = SValue::Boolean(ok);
      SValue ignored;
      CallMethodWith(self, "onLoad", loaded, ignored);
      return true;
    }
    case kNativeXmlBytesLoaded:
    case kNativeXmlBytesTotal:
    case kNativeVarsBytesLoaded:
    case kNativeVarsBytesTotal:
      if (SLoadProgress* progress = ProgressOf(self))
        r = Bytes(id == kNativeXmlBytesLoaded || id == kNativeVarsBytesLoaded ? progress->loaded : progress->total);
      return true;
    case kNativeVarsDecode:
      // Clips are left out, so decoding cannot write variables into one. Values arrive as strings:
      // "a=1&b=2" sets a to "1", not to a number.
      if (self && n >= 1 && !self->isClipView)
        ParseUrlVariables(ToText(args[0]), [&](const std::string& key, const std::string& value) {
          self->SetMember(key, SValue::String(value));
        });
      return true;
    case kNativeVarsToString:
      r = SValue::String(self ? UrlEncodedMembers(this, self) : std::string());
      return true;
    case kNativeAsBroadcaster:
      return true;
    case kNativeSelectionGetFocus:
    case kNativeSelectionSetFocus:
    case kNativeSelectionBeginIndex:
    case kNativeSelectionEndIndex:
    case kNativeSelectionCaretIndex:
    case kNativeSelectionSetSelection:
      r = SelectionMethod(this, m_player, id, args);
      return true;
    case kNativeKeyGetAscii:
      r = SValue::Number(m_player ? m_player->keyAscii : 0, kValueInteger);
      return true;
    case kNativeKeyGetCode:
      r = SValue::Number(m_player ? m_player->keyCode : 0, kValueInteger);
      return true;
    case kNativeKeyIsDown: {
      const double code = n >= 1 ? ToNumber(args[0]) : -1;
      // The range test comes before the index conversion. A missing argument becomes -1 and fails
      // it, and NaN fails too, as its comparisons are false.
      r = SValue::Boolean(m_player && code >= 0 && code < double(m_player->keysDown.size()) &&
                          m_player->keysDown[size_t(code)]);
      return true;
    }
    case kNativeKeyIsToggled:
      // No lock state is consulted: the answer is false for every key.
      r = SValue::Boolean(false);
      return true;
    case kNativeBroadcastInitialize:
      if (n >= 1 && args[0].IsObject() && !args[0].object->isClipView) MakeBroadcaster(this, args[0].object);
      return true;
    case kNativeBroadcastAddListener:
    case kNativeBroadcastRemoveListener: {
      SValue list;
      SArrayData* a = self && self->Get("_listeners", list) ? ArrayData(list) : nullptr;
      const SValue listener = n >= 1 ? args[0] : SValue();
      bool removed = false;
      if (a) {
        // A listener is there once: the first equal one goes.
        for (size_t i = 0; i < a->elements.size(); ++i) {
          if (LooseEquals(a->elements[i], listener)) {
            a->elements.erase(a->elements.begin() + long(i));
            removed = true;
            break;
          }
        }
        // Because the equal entry went first, adding a listener again moves it to the end of the
        // calling order: A, B with A added becomes B, A. The size is tested after that removal, so
        // a full list can still take back a listener it held.
        if (id == kNativeBroadcastAddListener && a->elements.size() < kMaxArray) a->elements.push_back(listener);
      }
      // Adding answers true whatever happened to the list; removing answers true when an entry was
      // really taken out.
      r = SValue::Boolean(id == kNativeBroadcastAddListener || removed);
      return true;
    }
    case kNativeBroadcastMessage: {
      SValue list;
      SArrayData* a = self && n >= 1 && self->Get("_listeners", list) ? ArrayData(list) : nullptr;
      if (!a) return true;
      const std::string message = ToText(args[0]);
      // The listeners as they are now: a handler that adds or removes one
      // changes the next message's list.
      const std::vector<SValue> listeners = a->elements;
      for (const SValue& l : listeners) {
        if (!l.IsObject()) continue;
        // Each listener gets a fresh list without the message name. CallMethodWith takes its
        // arguments by reference, so changes made during one call must not reach the next
        // listener.
        std::vector<SValue> rest(args.begin() + 1, args.end());
        SValue ignored;
        CallMethodWith(l.object, message, rest, ignored);
        // An exception or an abort ends the round, and the listeners after this one do not get the
        // message.
        if (throwing || (m_player && m_player->abortFlag)) break;
      }
      // True says that there were listeners, not that one of them had a handler. For an empty list
      // r is left alone.
      if (!listeners.empty()) r = SValue::Boolean(true);
      return true;
    }
    default:
      // An id handled nowhere is reported as unsupported under the name the script used, and still
      // counts as answered.
      ReportError(kErrNotSupported, name, clip ? clip->rootObject : nullptr);
      return true;
  }
}
