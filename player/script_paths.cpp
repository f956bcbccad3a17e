/*
 * Turns the names scripts use into clips, variables and properties, and reads or writes what they
 * name. ResolveTarget walks a path through the display tree; GetVariable and SetVariable split a
 * name into a target part and a bare name, resolve the target and pass property names on to the
 * numbered property functions. ResolveTarget and GetVariable call each other, since a path element
 * may be a variable that holds a clip. The player's root version decides which notations and names
 * are known. Scale and rotation are also kept beside the matrix of a placed object, and the
 * property setters rely on those copies being filled before the matrix changes.
 */
#include "player/script_paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "model/util/target_paths.h"
#include "player/display.h"
#include "player/edit_text.h"
#include "player/level.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_object.h"

namespace {

// The place in this table is the property number that the switches below use, so the order is
// fixed: "_alpha" stands at 6 and is handled by case 6.
const char* const kPropertyNames[22] = {"_x",        "_y",        "_xscale",      "_yscale",      "_currentframe",
                                        "_totalframes", "_alpha",    "_visible",     "_width",       "_height",
                                        "_rotation", "_target",   "_framesloaded", "_name",        "_droptarget",
                                        "_url",      "_highquality", "_focusrect", "_soundbuftime", "_quality",
                                        "_xmouse",   "_ymouse"};

// Without a player the rules of version 5 apply.
int Version(SPlayer* p) { return p ? p->RootVersion() : 5; }

SPlacedObject* RootOfRoot(SPlayer* p) { return p ? p->rootLevel.rootObject : nullptr; }

bool IsLevelRoot(const SPlacedObject* o) { return o && o->character && o->character->type == kCharLevelRoot; }

// Brings a dot path to slash notation so that ResolveTarget has one form to walk:
// "_root.a._parent.b" becomes "/a/../b". A path that already holds a slash is only trimmed of its
// spaces.
std::string DotToSlash(std::string_view path) {
  // Trim.
  size_t b = 0, e = path.size();
  while (b < e && path[b] == ' ') ++b;
  while (e > b && path[e - 1] == ' ') --e;
  path = path.substr(b, e - b);
  // ".." names the parent in either notation (split at its dots it would
  // name nothing, which is the clip itself).
  if (path.find('/') != std::string_view::npos || path == "..") return std::string(path);
  std::string out;
  size_t start = 0;
  bool first = true;
  while (start <= path.size()) {
    size_t dot = path.find('.', start);
    if (dot == std::string_view::npos) dot = path.size();
    const std::string_view seg = path.substr(start, dot - start);
    // Only a leading "_root" becomes the slash of an absolute path. A later one stays in the text
    // as an ordinary element, and ResolveTarget makes the jump when it gets there.
    if (first && EqualsNoCase(seg, "_root")) {
      out = "/";
    } else {
      // After the "/" of "_root" no second separator is wanted, and an empty segment adds no name,
      // so "a..b" comes out as "a/b".
      if (!out.empty() && out.back() != '/') out += '/';
      out += EqualsNoCase(seg, "_parent") ? std::string("..") : std::string(seg);
    }
    first = false;
    start = dot + 1;
    if (dot == path.size()) break;
  }
  return out;
}

// Level roots sit directly under the root object of the display, so the climb stops at the object
// whose parent has no parent. The display's own root object belongs to no level and gives null.
SPlacedObject* ClimbToLevelRoot(SPlacedObject* o) {
  while (o && o->parent && o->parent->parent) o = o->parent;
  return IsLevelRoot(o) || (o && o->parent && !o->parent->parent) ? o : nullptr;
}

// Tells whether a child may be the final element of a path. Sprites and loaded movies qualify at
// each version, text fields and buttons from version 6; a child of another kind is passed over.
bool QualifiesAtEnd(const SPlacedObject* c, int version) {
  if (!c->character) return false;
  const uint8_t t = c->character->type;
  if (t == kCharSprite || t == kCharLoadedMovie) return true;
  return version >= 6 && (t == kCharEditText || t == kCharButton);
}

}  // namespace

// The comparison ignores case at each version, unlike clip names, which are case sensitive from
// version 7. The answer for other names is -1.
int PropertyIndex(std::string_view name) {
  for (int i = 0; i < 22; ++i)
    if (EqualsNoCase(name, kPropertyNames[i])) return i;
  return -1;
}

// Reads the number of "_level12" or "_flash12" as 12. The prefix alone gives 0, and text after the
// digits is ignored, so "_level3x" gives 3. A name without the prefix gives -1, which callers use
// as the test for a level name.
int GetLevelNumber(std::string_view text) {
  if (text.size() < 6) return -1;
  const std::string_view head = text.substr(0, 6);
  if (!EqualsNoCase(head, "_level") && !EqualsNoCase(head, "_flash")) return -1;
  int n = 0;
  for (size_t i = 6; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    // Stopping here keeps the next multiplication by ten within an int, however many digits
    // follow.
    if (n > 1000000) break;
  }
  return n;
}

bool NameEquals(std::string_view a, std::string_view b, int version) {
  return version >= 7 ? a == b : EqualsNoCase(a, b);
}

SPlacedObject* LevelRootOf(SPlacedObject* o) { return ClimbToLevelRoot(o); }

// Walks the path one element at a time from start, or from the root timeline when start is null,
// and gives null as soon as an element names nothing. An empty path gives the starting clip. For
// each element the reserved names are tried first, then a variable that holds a clip, then the
// children. With allowVariables even the last element may be such a variable.
SPlacedObject* ResolveTarget(SPlayer* p, SPlacedObject* start, std::string_view pathIn, bool allowVariables) {
  if (!p) return nullptr;
  const int version = Version(p);
  SPlacedObject* cur = start ? start : RootOfRoot(p);
  if (!cur) return nullptr;
  const std::string path = version >= 5 ? DotToSlash(pathIn) : std::string(pathIn);
  size_t i = 0;
  if (!path.empty() && path[0] == '/') {
    cur = ClimbToLevelRoot(cur);
    if (!cur) return nullptr;
    i = 1;
  }
  bool first = true;
  while (i < path.size()) {
    // The next element, up to '/' (or '.' from version 5), at most 127 bytes.
    size_t j = i;
    // An element that begins with a dot is not split at dots, or ".." would fall apart into empty
    // elements. In "../a.b" the first element is "..", and the later ones, "a" and "b", are split
    // as usual.
    const bool dotted = path[i] == '.';
    while (j < path.size() && path[j] != '/' && !(version >= 5 && !dotted && path[j] == '.') && j - i < 127) ++j;
    const std::string elem = path.substr(i, j - i);
    // An element cut off at the length limit has no separator after it, so what remains of it is
    // read as the next element.
    i = j;
    if (i < path.size() && (path[i] == '/' || (version >= 5 && path[i] == '.' && !dotted))) ++i;
    // The separator has been skipped by now, so in "a/" the element "a" already counts as the last
    // one.
    const bool last = i >= path.size();
    if (elem.empty()) continue;
    // A level name counts only as the first element. It replaces the starting clip altogether, and
    // a level that is not there ends the search.
    if (first && GetLevelNumber(elem) >= 0) {
      SMovieLevel* lv = p->FindLevel(GetLevelNumber(elem));
      cur = lv ? lv->rootObject : nullptr;
      if (!cur) return nullptr;
      first = false;
      continue;
    }
    first = false;
    if (elem == "..") {
      // The second parent test keeps the walk inside a level: going up from a level root fails
      // instead of reaching the display's root object.
      cur = cur->parent && cur->parent->parent ? cur->parent : nullptr;
      if (!cur) return nullptr;
      continue;
    }
    if (version >= 5 && EqualsNoCase(elem, "_parent")) {
      cur = cur->parent && cur->parent->parent ? cur->parent : nullptr;
      if (!cur) return nullptr;
      continue;
    }
    if (version >= 5 && EqualsNoCase(elem, "_root")) {
      cur = ClimbToLevelRoot(cur);
      if (!cur) return nullptr;
      continue;
    }
    // Middle elements may be variables that hold a clip; the last one may only if the caller
    // allows it.
    if (version >= 5 && (!last || allowVariables)) {
      SValue v;
      // With asTarget and splitPaths both false, GetVariable takes the element as it stands and
      // does not itself call back into this function. A variable that holds a clip wins over a
      // child of the same name.
      if (GetVariable(p, cur, elem, v, true, false, false) && v.IsObject() && v.object->display) {
        cur = v.object->display;
        continue;
      }
    }
    SPlacedObject* found = nullptr;
    // Several children may share a name; the first in the list is taken. For the last element the
    // search goes on past children that cannot end a path, so a shape does not hide a later sprite
    // of the same name.
    for (SPlacedObject* c = cur->firstChild; c; c = c->next) {
      if (!NameEquals(c->name, elem, version)) continue;
      if (last && !QualifiesAtEnd(c, version)) continue;
      found = c;
      break;
    }
    if (!found) return nullptr;
    cur = found;
  }
  return cur;
}

// The same walk for a start that may be a plain object. Clips are left to ResolveTarget, while a
// plain object is walked through its members and prototype chain, where each step has to give
// another object. An empty path gives a plain start object back.
SObjectInstance* ResolveTargetObject(SPlayer* p, SObjectInstance* start, std::string_view path, bool allowVariables) {
  if (!p || !start) return nullptr;
  SScriptEngine* eng = p->Engine();
  if (start->isClipView) {
    SPlacedObject* o = ResolveTarget(p, start->display, path, allowVariables);
    return o ? eng->ViewOf(o) : nullptr;
  }
  const int version = Version(p);
  SObjectInstance* cur = start;
  size_t i = 0;
  const std::string s = version >= 5 ? DotToSlash(path) : std::string(path);
  while (i < s.size() && cur) {
    size_t j = i;
    while (j < s.size() && s[j] != '/' && s[j] != '.') ++j;
    const std::string elem = s.substr(i, j - i);
    i = j < s.size() ? j + 1 : j;
    if (elem.empty()) continue;
    // Once the members have led to a clip, the elements after it follow the clip rules, one at a
    // time, until a plain object is met again.
    if (cur->isClipView) {
      SPlacedObject* o = ResolveTarget(p, cur->display, elem, allowVariables);
      cur = o ? eng->ViewOf(o) : nullptr;
      continue;
    }
    if (elem == ".." || EqualsNoCase(elem, "_parent")) return nullptr;
    SValue v;
    if (version >= 5 && cur->Get(elem, v) && v.IsObject()) {
      cur = v.object;
    } else {
      return nullptr;
    }
  }
  return cur;
}

// Finds the timeline and frame for texts such as "5", "intro" or "menu:5". The frame handed back
// counts from 0, so "menu:5" gives the thread of menu and frame 4. On a null result the frame may
// be -1, and callers should test the thread.
SSpriteThread* FindFrameTarget(SPlayer* p, std::string_view text, SPlacedObject* start, int& frame) {
  frame = -1;
  SPlacedObject* target = start;
  std::string_view f = text;
  // The last colon separates the frame, so a target part may itself contain one.
  const size_t colon = text.rfind(':');
  if (colon != std::string_view::npos) {
    const std::string_view t = text.substr(0, colon);
    f = text.substr(colon + 1);
    target = t.empty() ? start : ResolveTarget(p, start, t, true);
    if (!target) {
      p->Engine()->ReportTargetNotFound(t, start);
      return nullptr;
    }
  }
  if (!target) target = RootOfRoot(p);
  SSpriteThread* thread = target ? target->thread : nullptr;
  if (!thread) return nullptr;
  int32_t n;
  // A number is tried before a label, so a label that reads as an integer cannot be reached by its
  // name here.
  if (ParseInteger(f, n, Version(p) >= 6)) {
    frame = n - 1;
  } else {
    frame = thread->FindFrameByLabel(f);
  }
  // Frame "0" and unknown labels both end up below zero and give null without a report. No upper
  // limit is checked here.
  return frame < 0 ? nullptr : thread;
}

// ---------------------------------------------------------------- variables

namespace {

// Splits "target:name": the target resolved from scope; name after ':'.
SPlacedObject* SplitTarget(SPlayer* p, std::string_view path, SPlacedObject* scope, std::string& name) {
  // The first colon splits the name. Without one the scope comes back as given, null included, and
  // callers put the root timeline in its place. With one, null means that the target names no
  // clip, and callers must not fall back to the root then.
  const size_t colon = path.find(':');
  if (colon == std::string_view::npos) {
    name.assign(path);
    return scope;
  }
  name.assign(path.substr(colon + 1));
  const std::string_view t = path.substr(0, colon);
  if (t.empty()) return scope ? scope : RootOfRoot(p);
  return ResolveTarget(p, scope, t, true);
}

// "a.b.c" -> "a/b:c"; "a/b/c" -> "a/b:c"; "/x" -> "/:x".
bool RewritePath(std::string_view name, int version, std::string& out, bool& slash) {
  slash = false;
  // A name with a colon is left alone. This also ends the recursion in GetVariable and
  // SetVariable, because a rewritten name contains a colon and is not rewritten a second time.
  if (version < 5 || name.find(':') != std::string_view::npos) return false;
  if (!name.empty() && name[0] != '.' && name.find('.') != std::string_view::npos &&
      name.find('/') == std::string_view::npos) {
    out.assign(name);
    const size_t last = out.rfind('.');
    for (size_t i = 0; i < last; ++i)
      if (out[i] == '.') out[i] = '/';
    out[last] = ':';
    return true;
  }
  if (name.find('/') != std::string_view::npos) {
    out.assign(name);
    out[out.rfind('/')] = ':';
    // GetVariable needs to know that slashes were used, as it passes on only clips as the value of
    // such a path.
    slash = true;
    return true;
  }
  return false;
}

// The object that the target part of "target:name" names when it is no
// clip path: "obj", "obj.inner" or "obj/inner" through the members of plain
// objects (a clip on the way answers with its variables and children). The
// whole part is tried as a variable first, as a clip path may hold a
// variable that names an object.
bool ResolveHolder(SPlayer* p, SPlacedObject* scope, std::string_view target, SValue& out) {
  out = SValue();
  // This may come back here through GetVariable, but with a shorter target each time: "a.b.c" is
  // looked up as "a/b:c", whose target is only "a/b".
  if (GetVariable(p, scope, target, out, true, true, true) && out.IsObject()) return true;
  // A single word has been tried in full by the lookup above, so there is nothing left to walk.
  if (Version(p) < 5 || target.find_first_of("./") == std::string_view::npos) return false;
  // The walk is still needed for "obj/inner": GetVariable blanks a slash path whose value is no
  // clip, so the lookup above finds it but yields no object. Here obj is read as a variable and
  // inner as its member.
  std::string_view rest = target;
  bool first = true;
  for (int steps = 0; steps < 256; ++steps) {
    const size_t cut = rest.find_first_of("./");
    const std::string_view elem = rest.substr(0, cut);
    if (first) {
      if (elem.empty() || !GetVariable(p, scope, elem, out, true, true, false)) return false;
      first = false;
    } else if (!elem.empty()) {
      if (!out.IsObject()) return false;
      SValue next;
      if (elem == ".." || EqualsNoCase(elem, "_parent")) {
        SPlacedObject* d = out.object->isClipView ? out.object->display : nullptr;
        // Only a clip has a parent to go to, and a level root has none that scripts may see.
        if (!d || !d->parent || !d->parent->parent) return false;
        next = SValue::Object(p->Engine()->ViewOf(d->parent));
      } else if (!out.object->Get(elem, next)) {
        return false;
      }
      out = std::move(next);
    }
    if (cut == std::string_view::npos) break;
    rest = rest.substr(cut + 1);
  }
  return out.IsObject();
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  // The text must be longer than the suffix, so ".scroll" with no variable before it does not
  // match.
  return s.size() > suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace

namespace {

// "name.scroll" (op 0) or "name.maxscroll" (op 2) of a variable: the
// variable's name and the op; -1 for other names.
int ScrollSuffix(std::string_view bare, std::string_view& variable) {
  // The lengths cut off are those of the endings: "news.scroll" leaves "news". The ops are those
  // of TextScrollProperty, where 1 is the write.
  if (EndsWithNoCase(bare, ".scroll")) {
    variable = bare.substr(0, bare.size() - 7);
    return 0;
  }
  if (EndsWithNoCase(bare, ".maxscroll")) {
    variable = bare.substr(0, bare.size() - 10);
    return 2;
  }
  return -1;
}

// The timeline and bare name a field's variable resolves to, seen from the
// field's parent as the field itself reads it.
SPlacedObject* FieldVariableHolder(SPlayer* p, SPlacedObject* field, std::string& bare) {
  const std::string& variable = field->editText->variable;
  std::string rewritten;
  bool slash = false;
  std::string_view path = variable;
  if (RewritePath(variable, Version(p), rewritten, slash)) path = rewritten;
  SPlacedObject* holder = SplitTarget(p, path, field->parent, bare);
  // An unresolved target part must stay null here, or a field bound to a missing clip would be
  // taken for one bound to the root timeline.
  if (!holder && path.find(':') == std::string_view::npos) holder = RootOfRoot(p);
  return holder;
}

// "path.variable.scroll" or ".maxscroll" of a field's variable, resolved
// from `scope` as variables are: reads, or with `set` scrolls to that line.
// False when the name has no such ending or no field is bound there.
bool FieldScrollByName(SPlayer* p, SPlacedObject* scope, std::string_view name, const SValue* set, double& value) {
  std::string_view variable;
  int op = ScrollSuffix(name, variable);
  // Only ".scroll" can be written; a write to ".maxscroll" is refused here and left to the caller.
  if (op < 0 || (set && op != 0)) return false;
  if (set) {
    op = 1;
    value = p->Engine() ? p->Engine()->ToNumber(*set) : 0;
  }
  std::string rewritten, bare;
  bool slash = false;
  std::string_view path = variable;
  if (RewritePath(variable, Version(p), rewritten, slash)) path = rewritten;
  SPlacedObject* holder = SplitTarget(p, path, scope, bare);
  if (!holder && path.find(':') == std::string_view::npos) holder = RootOfRoot(p);
  return TextScrollProperty(p, holder, bare, op, value);
}

}  // namespace

// Searches the whole display of the holder for the first text field whose variable resolves to
// this holder and name. Op 0 reads the scroll line, 1 sets it and 2 reads the largest one. The
// cost grows with the number of placed objects, and the explicit stack keeps deep nesting off the
// call stack.
bool TextScrollProperty(SPlayer* p, SPlacedObject* holder, std::string_view name, int op, double& value) {
  if (!p || !holder || !holder->display || name.empty()) return false;
  SPlayerDisplay* display = holder->display;
  std::vector<SPlacedObject*> stack{&display->root};
  while (!stack.empty()) {
    SPlacedObject* o = stack.back();
    stack.pop_back();
    // Children pushed last first: the walk goes depth first in order.
    std::vector<SPlacedObject*> children;
    for (SPlacedObject* c = o->firstChild; c; c = c->next) children.push_back(c);
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    SEditText* field = o->editText;
    if (!field || field->variable.empty()) continue;
    std::string bare;
    // Two fields may spell their variable differently and mean the same one, so the resolved
    // holder and bare name are compared, not the texts.
    if (FieldVariableHolder(p, o, bare) != holder || !EqualsNoCase(bare, name)) continue;
    // The lines as the field now breaks them.
    field->Layout(p);
    // This has to follow the layout, since the number of lines depends on how the text is broken.
    const int last = field->MaxScroll();
    if (op == 0) {
      value = field->vscroll + 1;
    } else if (op == 1) {
      // Scripts count lines from 1, the field from 0. With a last position of 4, writing 3 stores
      // 2, and writing 9 stores 4. Infinity and NaN go to the top.
      const double wanted = std::isfinite(value) ? value - 1 : 0;
      field->vscroll = int(std::clamp(wanted, 0.0, double(last)));
      value = field->vscroll;
      display->MarkChanged(o);
    } else {
      value = last + 1;
    }
    return true;
  }
  return false;
}

// Reads a variable and tells whether it was found; out is reset first. With quiet nothing is
// reported, with asTarget the bare name may also be a clip path, and without splitPaths the name
// is taken whole, dots and colons included.
bool GetVariable(SPlayer* p, SPlacedObject* scope, std::string_view nameIn, SValue& out, bool quiet, bool asTarget,
                 bool splitPaths) {
  out = SValue();
  if (!p) return false;
  SScriptEngine* eng = p->Engine();
  const int version = Version(p);
  std::string rewritten;
  bool slash = false;
  std::string_view name = nameIn;
  // The scroll of a field named by its variable.
  double line = 0;
  // This has to come before the rewriting, which would turn "news.scroll" into "news:scroll" and
  // lose the ending.
  if (splitPaths && FieldScrollByName(p, scope, nameIn, nullptr, line)) {
    out = SValue::Number(line);
    return true;
  }
  if (splitPaths && RewritePath(nameIn, version, rewritten, slash)) {
    // The inner call is quiet so that a failure is reported once, below, and with the name as the
    // script wrote it.
    const bool found = GetVariable(p, scope, rewritten, out, true, asTarget, true);
    // A slash path that leads to something other than a clip counts as found but gives an empty
    // value.
    if (found && slash && !(out.IsObject() && out.object->isClipView)) out = SValue();
    if (found) return true;
    // A slash path that is no variable may still name a clip.
    if (slash) {
      // Variables are switched off for the last element, as the call above has already tried it as
      // one.
      SPlacedObject* o = ResolveTarget(p, scope, nameIn, false);
      if (o && version >= 5) {
        out = SValue::Object(eng->ViewOf(o));
        return true;
      }
    }
    if (!quiet && !(nameIn.size() && nameIn[0] == '_')) eng->ReportError(kErrCannotFind, nameIn, scope);
    return false;
  }
  std::string bare;
  SPlacedObject* object = splitPaths ? SplitTarget(p, name, scope, bare) : scope;
  if (!splitPaths) bare.assign(name);
  const bool hasColon = splitPaths && name.find(':') != std::string_view::npos;
  // A target part that names no clip may name an object (below); it never
  // stands for the root timeline.
  if (!object && !hasColon) object = RootOfRoot(p);
  SSpriteThread* thread = object ? object->thread : nullptr;
  // An object may carry the thread of the timeline it is placed in. Only the object at the root of
  // that thread owns its variables.
  const bool isRoot = thread && thread->rootObject == object;
  // With a target part, only a clip that owns its timeline is asked here. A text field named by
  // the target goes to the branch for holders below and answers through its members.
  if (object && (!hasColon || isRoot)) {
    // The reserved names are tested before the variables of the timeline, so at the versions that
    // know them no variable can shadow them.
    if (EqualsNoCase(bare, "$version")) {
      if (IsLevelRoot(object)) {
        out = SValue::String("DORVO " + std::to_string(version) + ",0,0,0");
        return true;
      }
    } else if (version >= 5 && bare == "this") {
      out = SValue::Object(eng->ViewOf(object ? object : RootOfRoot(p)));
      return true;
    } else if (version >= 5 && EqualsNoCase(bare, "_parent")) {
      if (object && object->parent && object->parent->parent && !IsLevelRoot(object)) {
        SPlacedObject* parent = object->parent;
        // In version 5 a parent that runs no timeline of its own is replaced by the clip at the
        // root of its thread.
        if (version == 5 && parent->thread && parent->thread->rootObject) parent = parent->thread->rootObject;
        out = SValue::Object(eng->ViewOf(parent));
        return true;
      }
    } else if (version >= 5 && EqualsNoCase(bare, "_root")) {
      SPlacedObject* r = ClimbToLevelRoot(object);
      if (r) {
        out = SValue::Object(eng->ViewOf(r));
        return true;
      }
    } else if (version >= 6 && EqualsNoCase(bare, "_global")) {
      out = SValue::Object(eng->Special(kSpecialGlobal));
      return true;
    } else if (GetLevelNumber(bare) < 0) {
      // From here the order decides which one wins: a timeline variable, a clip path, a member of
      // a text field, a property and last a member of _global. A variable "a" thus hides a child
      // clip "a", and it also hides a global "a".
      if (isRoot) {
        if (SLevelVariable* v = thread->FindVariable(bare)) {
          out = v->value;
          return true;
        }
      }
      if (version >= 5 && asTarget) {
        SPlacedObject* t = ResolveTarget(p, object, bare, false);
        if (t) {
          out = SValue::Object(eng->ViewOf(t));
          return true;
        }
      }
      if (version >= 6 && object && object->editText && !isRoot && TextFieldMember(p, object, bare, out, nullptr))
        return true;
      const int prop = version >= 5 ? PropertyIndex(bare) : -1;
      if (prop >= 0 && object) {
        // From version 6 "_target" gives the path of the scope the read started from, even when a
        // target part named another clip.
        if (prop == 11 && version >= 6 && scope) {
          out = SValue::String(TargetPath(scope, false));
        } else {
          out = GetPropertyValue(p, object, prop);
        }
        return true;
      }
      if (version >= 5) {
        SObjectInstance* global = eng->Special(kSpecialGlobal);
        if (global && global->Get(bare, out)) return true;
      }
    } else {
      SMovieLevel* lv = p->FindLevel(GetLevelNumber(bare));
      if (lv && lv->rootObject) {
        // Before version 5 the value is the level's path as text, such as "_level1".
        out = version >= 5 ? SValue::Object(eng->ViewOf(lv->rootObject))
                           : SValue::String(TargetPath(lv->rootObject, true));
        return true;
      }
    }
  } else if (hasColon) {
    const size_t colon = name.find(':');
    SValue holder;
    // A missing holder is reported as a target that was not found. A holder that lacks the member
    // goes on to the ordinary report for variables below.
    if (ResolveHolder(p, scope, name.substr(0, colon), holder)) {
      if (holder.object->Get(bare, out)) return true;
    } else {
      if (!quiet) eng->ReportTargetNotFound(name.substr(0, colon), scope);
      return false;
    }
  }
  out = SValue();
  if (!quiet && !(bare.size() && bare[0] == '_')) eng->ReportError(kErrCannotFind, bare, scope);
  return false;
}

// Writes in nearly the order GetVariable reads: a field's scroll, the rewritten path, members of a
// text field, properties and then timeline variables. A target part that names an object writes to
// its member. If nothing takes the value, the failure is reported and nothing is stored.
void SetVariable(SPlayer* p, SPlacedObject* scope, std::string_view nameIn, const SValue& value, bool splitPaths) {
  if (!p) return;
  SScriptEngine* eng = p->Engine();
  const int version = Version(p);
  std::string rewritten;
  bool slash = false;
  // Setting a field's scroll through its variable; its "maxscroll" is read
  // only (below: such names change nothing).
  double line = 0;
  // As in GetVariable, this must run before the dots are rewritten.
  if (splitPaths && FieldScrollByName(p, scope, nameIn, &value, line)) return;
  if (splitPaths && RewritePath(nameIn, version, rewritten, slash)) {
    SetVariable(p, scope, rewritten, value, true);
    return;
  }
  std::string bare;
  SPlacedObject* object = splitPaths ? SplitTarget(p, nameIn, scope, bare) : scope;
  if (!splitPaths) bare.assign(nameIn);
  const bool hasColon = splitPaths && nameIn.find(':') != std::string_view::npos;
  if (!object && !hasColon) object = RootOfRoot(p);
  SSpriteThread* thread = object ? object->thread : nullptr;
  const bool isRoot = thread && thread->rootObject == object;
  if (object && (!hasColon || isRoot)) {
    // The ending is still there when the dots were not split, as before version 5 or in
    // "a:news.scroll". No variable is made under such a name.
    if (EndsWithNoCase(bare, ".scroll") || EndsWithNoCase(bare, ".maxscroll")) return;
    if (version >= 6 && object->editText && !isRoot) {
      SValue unused;
      if (TextFieldMember(p, object, bare, unused, &value)) return;
    }
    if (version >= 5) {
      const int prop = PropertyIndex(bare);
      // From version 5 a property name goes to the property, so no timeline variable called "_x"
      // is made here. Before that it is stored as an ordinary variable.
      if (prop >= 0) {
        SetPropertyValue(p, object, prop, value);
        return;
      }
    }
    if (!thread) return;
    for (SPlacedObject* c = object->firstChild; c; c = c->next) {
      // A child of the same name is only reported; the variable is written all the same.
      if (!c->name.empty() && NameEquals(c->name, bare, version)) {
        eng->ReportError(kErrNameClash, bare, object);
        break;
      }
    }
    SSpriteThread* t = isRoot ? thread : (object->thread ? object->thread : thread);
    t->SetVariable(bare, value);
    return;
  }
  if (hasColon) {
    const size_t colon = nameIn.find(':');
    const std::string_view target = nameIn.substr(0, colon);
    // "_global.x" arrives here rewritten as "_global:x". No clip answers to that target, so the
    // member is set on the global object directly.
    if (version >= 6 && EqualsNoCase(target, "_global")) {
      eng->Special(kSpecialGlobal)->SetMember(bare, value);
      return;
    }
    SValue holder;
    if (ResolveHolder(p, scope, target, holder)) {
      holder.object->SetMember(bare, value);
      return;
    }
  }
  eng->ReportError(kErrCannotFind, bare, scope);
}

// Deletes a timeline variable, a member of the named object or a member of _global, and tells
// whether something was removed. Names are split only at a colon, so "a.b" is not taken apart
// here. The player must not be null.
bool DeleteVariable(SPlayer* p, SPlacedObject* scope, std::string_view name) {
  std::string bare;
  SPlacedObject* object = SplitTarget(p, name, scope, bare);
  const size_t colon = name.find(':');
  if (!object && colon == std::string_view::npos) object = RootOfRoot(p);
  SSpriteThread* t = object ? object->thread : nullptr;
  if (t && t->rootObject == object && t->FindVariable(bare)) {
    t->DeleteVariable(bare);
    return true;
  }
  if (colon != std::string_view::npos) {
    SValue holder;
    if (ResolveHolder(p, scope, name.substr(0, colon), holder)) {
      SValue probe;
      // GetMember looks at the object alone, so an inherited member is neither found nor deleted.
      // When the holder lacks the member, _global is not tried.
      if (!holder.object->GetMember(bare, probe)) return false;
      holder.object->DeleteMember(bare);
      return true;
    }
  }
  if (p->RootVersion() >= 5) {
    SObjectInstance* global = p->Engine()->Special(kSpecialGlobal);
    SValue probe;
    if (global->GetMember(bare, probe)) {
      global->DeleteMember(bare);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- properties

std::string TargetPath(SPlacedObject* o, bool withLevel) {
  // Collects the clips from the object up to its level root and writes them in reverse. Clip b
  // inside a gives "/a/b" on level 0, or "_level0/a/b" with withLevel; other levels are named in
  // either case. The level root of level 0 alone gives "/".
  std::vector<SPlacedObject*> chain;
  SPlacedObject* cur = o;
  while (cur && !IsLevelRoot(cur) && chain.size() < 256) {
    chain.push_back(cur);
    cur = cur->parent;
  }
  // An object that hangs under no level root, or lies too deep for the limit of the climb, has no
  // path and gives an empty text.
  if (!cur || !IsLevelRoot(cur)) return std::string();
  const int level = cur->thread ? cur->thread->levelNumber : cur->depth;
  std::string out;
  if (level != 0 || withLevel) out = "_level" + std::to_string(level);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    out += '/';
    // An unnamed clip still takes up its place in the path, so the depth can be read from it.
    out += (*it)->name.empty() ? std::string("?") : (*it)->name;
  }
  if (out.empty()) out = "/";
  return out;
}

// The flag says in which encoding the bytes of the clip names are read; the answer is UTF-8 either
// way.
std::string DescribeObject(SPlacedObject* o, bool utf8) {
  const std::string slash = TargetPath(o, false);
  return ResolveTargetPath(utf8 ? CString::FromUtf8(slash) : CString::FromAnsi(slash)).ToUtf8();
}

// The level is always asked for, so a clip on level 0 gives "_level0.a.b" and the text does not
// begin with a dot.
std::string DotTargetPath(SPlacedObject* o) {
  std::string path = TargetPath(o, true);
  for (char& c : path)
    if (c == '/') c = '.';
  return path;
}

namespace {

// Brings an angle into the range from -180 to 180, both ends included: 270 becomes -90 and -270
// becomes 90. One correction is enough, since fmod leaves less than a full turn.
double ReduceDegrees(double a) {
  a = std::fmod(a, 360.0);
  if (a < -180) a += 360;
  if (a > 180) a -= 360;
  return a;
}

}  // namespace

// Reads the properties that are numbers; those that are text fall to the default and give 0, as
// GetPropertyValue handles them. Reading is not free of side effects: scale and rotation may fill
// the caches, and rotation refreshes the stored angle.
double GetClipProperty(SPlayer* p, SPlacedObject* o, int n) {
  if (!p || !o) return 0;
  const int version = Version(p);
  SSpriteThread* t = o->thread;
  const SFixedMatrix& m = o->matrix;
  switch (n) {
    // Positions are kept in twentieths of a pixel, so a tx of 200 reads as 10.
    case 0: return m.tx / 20.0;
    case 1: return m.ty / 20.0;
    case 2:
    case 3: {
      const int slot = n - 2;
      // Under script control the cached value is given, so a script reads back the number it set
      // and not one rounded by the fixed-point matrix.
      if (version >= 5 && o->scriptControlled && o->cachedValid[slot]) return o->cached[slot];
      // The scale is the length of the axis in the matrix, where 65536 is full size: with a at
      // 32768 and b at 0 the x scale is 50. A length has no sign, so a mirrored axis reads as
      // positive when it is not cached.
      const double v = n == 2 ? VectorLength({m.a, m.b}) * 100.0 / 65536.0 : VectorLength({m.c, m.d}) * 100.0 / 65536.0;
      if (version >= 5 && o->scriptControlled) {
        o->cached[slot] = v;
        o->cachedValid[slot] = true;
      }
      return v;
    }
    case 4: return t ? t->currentFrame + 1 : 1;
    case 5: return t ? t->frameCount : 1;
    case 6: return o->cx.alphaMul * 100.0 / 256.0;
    case 7: return o->visible ? 1 : 0;
    case 8:
    case 9: {
      // The bounds of o with its children, in its parent's space.
      const SFixedRect r = p->display.SubtreeBounds(o, SFixedMatrix());
      // An empty box may hold edges that make no sense as a size, so it counts as 0.
      if (r.IsEmpty()) return 0;
      return n == 8 ? (r.xhi - r.xlo) / 20.0 : (r.yhi - r.ylo) / 20.0;
    }
    case 10: {
      if (version >= 5 && o->scriptControlled && o->cachedValid[2]) return o->cached[2];
      double a;
      // With the x axis scaled to nothing the matrix no longer holds a direction, so the angle
      // stored earlier is used.
      if (m.a != 0 || m.b != 0) {
        o->rotation = FixedAtan2(m.b, m.a, 16, 16);
        o->rotationValid = true;
        a = o->rotation / 65536.0;
      } else {
        a = o->rotation / 65536.0;
      }
      a = ReduceDegrees(a);
      if (version >= 5 && o->scriptControlled) {
        o->cached[2] = a;
        o->cachedValid[2] = true;
      }
      return a;
    }
    case 12: {
      if (!t) return 0;
      if (t->isLevel) {
        const SMovieLevel* lv = static_cast<const SMovieLevel*>(t);
        // Only a level can be partly loaded. The count is limited to the length of the timeline,
        // and for other clips all frames count as loaded.
        return std::min(lv->framesLoaded, t->frameCount);
      }
      return t->frameCount;
    }
    case 16: return !p->highQuality ? 0 : (p->bestQuality ? 2 : 1);
    case 17: return p->display.drawFocusRect ? 1 : 0;
    case 18: return p->soundBufferTime;
    case 20:
    case 21: {
      if (version < 5) return 0;
      // The mouse is given in the object's own space, so its position, scale and rotation affect
      // the answer.
      const SFixedPoint local = p->display.GlobalToLocal(o, p->MouseInMovie());
      return (n == 20 ? local.x : local.y) / 20.0;
    }
    default: return 0;
  }
}

// Gives the text properties here and leaves the rest to GetClipProperty as numbers.
SValue GetPropertyValue(SPlayer* p, SPlacedObject* o, int n) {
  const int version = Version(p);
  switch (n) {
    case 11: return SValue::String(TargetPath(o, false));
    case 13: return SValue::String(o ? o->name : std::string());
    case 14: return SValue::String(o ? o->dropTarget : std::string());
    case 15: {
      SMovieLevel* lv = o && o->character ? o->character->level : nullptr;
      return SValue::String(lv ? lv->url : std::string());
    }
    case 19:
      if (version < 5) return SValue();
      return SValue::String(p->highQuality ? (p->bestQuality ? "BEST" : "HIGH") : "LOW");
    default:
      return SValue::Number(GetClipProperty(p, o, n));
  }
}

// Converts the script value before it reaches SetClipProperty. The path, drop target and URL are
// read only and return at once; other read-only numbers pass through and are ignored there.
void SetPropertyValue(SPlayer* p, SPlacedObject* o, int n, const SValue& v) {
  if (!p || !o) return;
  const int version = Version(p);
  SScriptEngine* eng = p->Engine();
  switch (n) {
    case 11:
    case 14:
    case 15:
      return;
    case 13:
      o->name = eng->ToText(v);
      return;
    case 19: {
      if (version < 5) return;
      const std::string t = eng->ToText(v);
      // Any text but "LOW" turns high quality on, and "BEST" turns on both flags. Setting the
      // quality by hand also ends its automatic choice.
      p->highQuality = !EqualsNoCase(t, "LOW");
      p->bestQuality = EqualsNoCase(t, "BEST");
      p->autoQuality = false;
      p->RecomputeView(2);
      return;
    }
    default:
      break;
  }
  double x = 0;
  bool ok = true;
  if (v.IsNumberKind()) {
    x = v.number;
  } else if (v.IsObject()) {
    // An object gives the number its valueOf gives.
    x = eng->ToNumber(v);
  } else if (v.kind == kValueString) {
    ok = StringToNumber(eng->StoredText(v), x, version >= 6);
  } else if (v.kind == kValueBoolean) {
    x = v.number;
  } else {
    ok = false;
  }
  // The text "abc" written to "_x" leaves the clip in place from version 5 on, but moves it to 0
  // before that.
  if (!ok) x = version >= 5 ? std::nan("") : 0;
  // A value that is no number leaves the property as it was.
  if (std::isnan(x)) return;
  SetClipProperty(p, o, n, x);
}

namespace {

// Cuts off the fraction and limits the value to 32 bits, with NaN as 0. Converting a double
// outside that range directly would be undefined.
int32_t ToFixedInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

// Saves x scale, y scale and rotation in slots 0, 1 and 2 before a setter changes the matrix.
// Otherwise the properties a script did not touch would be computed again from a rounded matrix,
// and would drift or be lost at scale 0.
void FillCaches(SPlayer* p, SPlacedObject* o) {
  for (int k : {2, 3, 10}) {
    const int slot = k == 10 ? 2 : k - 2;
    if (!o->cachedValid[slot]) {
      o->cached[slot] = GetClipProperty(p, o, k);
      o->cachedValid[slot] = true;
    }
  }
}

}  // namespace

// Applies a number to a property. Most changes of a clip's transform mark the object as script
// controlled, which makes the kept angles and cached values count in later calls. MarkChanged is
// called only when something differs.
void SetClipProperty(SPlayer* p, SPlacedObject* o, int n, double x) {
  if (!p || !o) return;
  const int version = Version(p);
  SPlayerDisplay& d = p->display;
  // Until a script has taken hold of the object, the matrix alone counts, so angles and cached
  // values left from earlier are dropped.
  if (!o->scriptControlled) {
    o->rotationValid = o->skewValid = false;
    o->cachedValid[0] = o->cachedValid[1] = o->cachedValid[2] = false;
  }
  SFixedMatrix& m = o->matrix;
  switch (n) {
    case 0:
    case 1: {
      const int32_t v = ToFixedInt(x * 20);
      int32_t& t = n == 0 ? m.tx : m.ty;
      if (v != t) {
        t = v;
        d.MarkChanged(o);
      }
      o->scriptControlled = true;
      return;
    }
    case 2:
    case 3: {
      // The old values have to be saved before the matrix is touched.
      if (version >= 5) FillCaches(p, o);
      const int32_t s = ToFixedInt(x / 100.0 * 65536);
      const int32_t cur = ToFixedInt(GetClipProperty(p, o, n) / 100.0 * 65536);
      // Differences of up to 16 in 65536 leave the matrix alone, so setting the same scale again
      // does not wear it down through rounding. The subtraction is done in 64 bits because it
      // could overflow in 32.
      if (std::abs(int64_t(s) - cur) > 16) {
        if (n == 2) {
          int32_t angle;
          // At scale 0 the matrix has lost the direction of the x axis, and the stored angle
          // supplies it. In version 5 a clip turned by 30 degrees, set to x scale 0 and then back
          // to 100, is still turned by 30.
          if (o->rotationValid && (version >= 5 || !o->scriptControlled) && !(m.a != 0 || m.b != 0)) {
            angle = o->rotation;
          } else if (o->scriptControlled && o->rotationValid && version >= 5) {
            angle = o->rotation;
          } else {
            angle = FixedAtan2(m.b, m.a, 16, 16);
          }
          o->rotation = angle;
          o->rotationValid = true;
          m.a = FixedMul(FixedCos(angle, 16, 16), s);
          m.b = FixedMul(FixedSin(angle, 16, 16), s);
        } else {
          int32_t angle;
          if (o->scriptControlled && o->skewValid && version >= 5) {
            angle = o->skew;
          } else {
            // The y axis is stored as (-sin, cos) of its angle, hence the minus sign. In a clip
            // without shear this angle equals the rotation.
            angle = FixedAtan2(-m.c, m.d, 16, 16);
          }
          o->skew = angle;
          o->skewValid = true;
          m.c = -FixedMul(FixedSin(angle, 16, 16), s);
          m.d = FixedMul(FixedCos(angle, 16, 16), s);
        }
        d.MarkChanged(o);
      }
      o->scriptControlled = true;
      if (version >= 5) {
        // The number is cached as given, even when the matrix was left alone, so the script reads
        // back what it wrote.
        o->cached[n - 2] = x;
        o->cachedValid[n - 2] = true;
      }
      return;
    }
    case 6: {
      // An alpha of 100 is stored as 256 and one of 50 as 128. The multiplier has 16 bits, so
      // larger values are clamped.
      const int v = ToFixedInt(x * 2.56);
      if (v != o->cx.alphaMul) {
        o->cx.alphaMul = int16_t(std::clamp(v, -32768, 32767));
        CxUpdateFlags(o->cx);
        d.MarkChanged(o);
      }
      o->scriptControlled = true;
      return;
    }
    case 7: {
      // Unlike position, scale, alpha and rotation, visibility does not put the object under
      // script control.
      const bool vis = x != 0;  // NaN counts as visible
      if (vis != o->visible) {
        o->visible = vis;
        d.MarkChanged(o);
      }
      return;
    }
    case 8:
    case 9: {
      // Written this way, the test turns away NaN as well as negative sizes.
      if (version < 5 || !(x >= 0)) return;
      // The limit keeps x * 20 within 32 bits. The box belongs to the character, so it is resized
      // only when this object owns that character.
      if (o->editText && o->ownsCharacter && o->character && x < 107374182) {
        // A field a script made is sized, not scaled: its box takes the
        // size in whole twips.
        SFixedRect& b = o->character->bounds;
        const int32_t size = int32_t(x * 20);
        (n == 8 ? b.xhi : b.yhi) = (n == 8 ? b.xlo : b.ylo) + size;
        o->editText->bounds = b;
        // The text area has to follow the box, 40 twips inside it on each side.
        o->editText->layout = {b.xlo + 40, b.xhi - 40, b.ylo + 40, b.yhi - 40};
        d.MarkChanged(o);
        return;
      }
      // The size is reached through the scale: the clip is set to 100 percent and measured there.
      // If it is 80 wide and 40 is wanted, the scale becomes 40 * 100 / 80 = 50. A clip that
      // measures 0 stays at 100 percent.
      SetClipProperty(p, o, n - 6, 100);
      const double w = GetClipProperty(p, o, n);
      if (w == 0) return;
      SetClipProperty(p, o, n - 6, x * 100 / w);
      return;
    }
    case 10: {
      // The scales read next must be the saved ones, as those of a matrix turned many times would
      // slowly change.
      if (version >= 5) FillCaches(p, o);
      const int32_t xs = ToFixedInt(GetClipProperty(p, o, 2) * 65536 / 100);
      const int32_t ys = ToFixedInt(GetClipProperty(p, o, 3) * 65536 / 100);
      const int32_t xa = o->rotationValid ? o->rotation : FixedAtan2(m.b, m.a, 16, 16);
      const int32_t ya = o->skewValid ? o->skew : FixedAtan2(-m.c, m.d, 16, 16);
      const double r = ReduceDegrees(x);
      const int32_t R = ToFixedInt(r * 65536);
      // The y axis turns by the same amount as the x axis, which keeps the shear. With axes at 10
      // and 30 degrees, a rotation of 45 puts the y axis at 65. The sum is taken in 64 bits and
      // brought back into range.
      const int32_t Y = ToFixedInt(ReduceDegrees((ya + int64_t(R) - xa) / 65536.0) * 65536);
      // The new matrix is built in a copy so that it can be compared with the old one. The angles
      // are stored even when the two are too close for the matrix to be replaced.
      SFixedMatrix nm = m;
      nm.a = FixedMul(FixedCos(R, 16, 16), xs);
      nm.b = FixedMul(FixedSin(R, 16, 16), xs);
      nm.c = -FixedMul(FixedSin(Y, 16, 16), ys);
      nm.d = FixedMul(FixedCos(Y, 16, 16), ys);
      o->rotation = R;
      o->skew = Y;
      o->rotationValid = o->skewValid = true;
      o->scriptControlled = true;
      if (!MatrixNearlyEqual(nm, m, 16)) {
        m = nm;
        d.MarkChanged(o);
      }
      if (version >= 5) {
        // The reduced angle is cached, so a script that writes 270 reads back -90.
        o->cached[2] = r;
        o->cachedValid[2] = true;
      }
      return;
    }
    case 16:
      // This setting belongs to the whole player, whichever clip it is written through. 0 is low,
      // 1 is high and values above 1.5 are best, matching the 0, 1 and 2 that the property reads
      // as.
      p->highQuality = x != 0;
      p->autoQuality = false;
      p->bestQuality = x > 1.5;
      p->RecomputeView(2);
      return;
    case 17:
      d.drawFocusRect = x != 0;
      // The area of a focus rectangle now on display is redrawn, so that it appears or goes at
      // once.
      if (!d.focusRect.IsEmpty()) d.Invalidate(d.focusRect);
      return;
    case 18:
      p->soundBufferTime = ToFixedInt(x);
      return;
    default:
      return;
  }
}
