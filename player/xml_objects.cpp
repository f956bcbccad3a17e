// XML documents and nodes of the player's scripts: the parser with its
// status codes, the tree operations (append, insert, remove, clone) and the
// text form with entities escaped.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/data_classes.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_text.h"

namespace {

// Only these four ASCII characters count as white space, both between the parts of a tag and when
// ignoreWhite drops a run of text. A no-break space is therefore text.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool AllBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return Blank(c); });
}

// Entities and character references decoded; an ampersand that starts none
// stays as it is.
std::string DecodeEntities(std::string_view s, bool utf8) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    const size_t semi = s.find(';', i + 1);
    // The semicolon must follow within 12 characters, which leaves at most 11 for the name.
    // Otherwise the ampersand is copied alone and the scan goes on with the next character, so "a
    // & b; c" comes out unchanged.
    if (semi == std::string_view::npos || semi - i > 12) {
      out += '&';
      continue;
    }
    const std::string_view name = s.substr(i + 1, semi - i - 1);
    static const std::pair<std::string_view, char> kNamed[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    bool done = false;
    for (const auto& [n, c] : kNamed) {
      if (name == n) {
        out += c;
        done = true;
        break;
      }
    }
    // For "&#x41;" the name is "#x41" and the digits are "41": 4, then 4 * 16 + 1 = 65, which is
    // "A". A bare "&#x;" has no digits and stays as written.
    if (!done && name.size() >= 2 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      uint32_t code = 0;
      bool ok = !digits.empty();
      for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        // The range is tested before each multiplication: a code of at most 0x10FFFF times 16 plus
        // 15 still fits in 32 bits, so a long row of digits can't wrap round to a valid code.
        if (d < 0 || code > 0x10FFFF) {
          ok = false;
          break;
        }
        code = code * (hex ? 16 : 10) + uint32_t(d);
      }
      // The code must fit the single char16_t below and, without UTF-8, be under 256. A reference
      // outside that range, or to zero, stays in the text as it was written.
      if (ok && code > 0 && code <= 0xFFFF && (utf8 || code < 256)) {
        const char16_t w = char16_t(code);
        out += WideToEngine(std::u16string_view(&w, 1), utf8);
        done = true;
      }
    }
    if (done) {
      i = semi;
    } else {
      out += '&';
    }
  }
  return out;
}

// Refills the array that childNodes handed out instead of making a new one, so a script that kept
// it sees the change. Without such an array there is nothing to do. The cost grows with the number
// of children, which is why AppendNew leaves this step to its callers.
void RefreshChildArray(SScriptEngine* e, SXmlNodeData* d) {
  (void)e;
  if (!d->childArray || !d->childArray->native || !d->childArray->native->IsArray()) return;
  std::vector<SValue>& el = static_cast<SArrayData*>(d->childArray->native.get())->elements;
  el.clear();
  for (SObjectInstance* c : d->children) el.push_back(SValue::Object(c));
}

// Where `node` stands among its parent's children (the end when it is not
// there).
std::vector<SObjectInstance*>::iterator PlaceInParent(SXmlNodeData* d, SXmlNodeData* pd, SObjectInstance* node) {
  // The hint is only a guess and is checked before use. Removing the first of three children
  // leaves the others with hints 1 and 2 while they stand at 0 and 1; the next lookup then
  // searches and stores the right place. Code that moves children need not update the hints of
  // their siblings.
  if (d->indexHint < pd->children.size() && pd->children[d->indexHint] == node)
    return pd->children.begin() + long(d->indexHint);
  auto it = std::find(pd->children.begin(), pd->children.end(), node);
  if (it != pd->children.end()) d->indexHint = size_t(it - pd->children.begin());
  return it;
}

// Takes the node out of its parent's list and refreshes that parent's array. The node keeps its
// own children, so the whole subtree comes away with it. A node that has no parent is left as it
// is.
void Detach(SScriptEngine* e, SObjectInstance* node) {
  SXmlNodeData* d = XmlNodeOf(node);
  SXmlNodeData* pd = d ? XmlNodeOf(d->parent) : nullptr;
  if (!pd) {
    if (d) d->parent = nullptr;
    return;
  }
  auto it = PlaceInParent(d, pd, node);
  if (it != pd->children.end()) pd->children.erase(it);
  RefreshChildArray(e, pd);
  d->parent = nullptr;
}

// A node just made goes to the end of `parent` (it can be no ancestor).
void AppendNew(SObjectInstance* parent, SObjectInstance* child) {
  SXmlNodeData* pd = XmlNodeOf(parent);
  SXmlNodeData* cd = XmlNodeOf(child);
  if (!pd || !cd || parent == child) return;
  cd->indexHint = pd->children.size();
  pd->children.push_back(child);
  cd->parent = parent;
}

// Whether `node` is `of` or one of its ancestors.
bool IsSelfOrAncestor(SObjectInstance* node, SObjectInstance* of) {
  // Walks the parent links upwards, so the cost is the depth of `of` and not the size of the tree.
  // The walk ends because Insert refuses to make a cycle.
  for (SObjectInstance* o = of; o; o = XmlNodeOf(o) ? XmlNodeOf(o)->parent : nullptr)
    if (o == node) return true;
  return false;
}

// Puts `child` into `parent` before `before` (at the end when null); a
// node is never put into itself or its own subtree.
bool Insert(SScriptEngine* e, SObjectInstance* parent, SObjectInstance* child, SObjectInstance* before) {
  SXmlNodeData* pd = XmlNodeOf(parent);
  // Each refusal comes before Detach, so a call that returns false leaves the tree as it was.
  if (!pd || !XmlNodeOf(child) || IsSelfOrAncestor(child, parent) || child == before) return false;
  if (before && std::find(pd->children.begin(), pd->children.end(), before) == pd->children.end()) return false;
  Detach(e, child);
  // The place is looked up only after Detach, because the child may come from this same list.
  // Moving A before C in [A, B, C] first leaves [B, C], where C stands at 1, and gives [B, A, C];
  // the earlier index 2 would put A behind C.
  auto at = before ? std::find(pd->children.begin(), pd->children.end(), before) : pd->children.end();
  // The index is taken before the insertion, which may move the vector's storage and make `at`
  // invalid.
  XmlNodeOf(child)->indexHint = size_t(at - pd->children.begin());
  pd->children.insert(at, child);
  XmlNodeOf(child)->parent = parent;
  RefreshChildArray(e, pd);
  return true;
}

// A plain object whose methods come from Object's prototype (a document
// has one per element: no copies of the methods each).
SObjectInstance* AttributesOf(SScriptEngine* e, SXmlNodeData* d) {
  if (!d->attributes) {
    d->attributes = e->NewObject(nullptr, false);
    d->attributes->SetHiddenMember("__proto__", SValue::Object(e->Special(kSpecialObjectProto)));
  }
  return d->attributes;
}

SObjectInstance* Sibling(SObjectInstance* node, int step) {
  SXmlNodeData* d = XmlNodeOf(node);
  SXmlNodeData* pd = d ? XmlNodeOf(d->parent) : nullptr;
  if (!pd) return nullptr;
  auto it = PlaceInParent(d, pd, node);
  if (it == pd->children.end()) return nullptr;
  // Signed arithmetic lets the step before the first child become -1, which the range test turns
  // into null, as it does the step past the last child.
  const long at = long(it - pd->children.begin()) + step;
  return at >= 0 && at < long(pd->children.size()) ? pd->children[size_t(at)] : nullptr;
}

SValue NodeValue(SObjectInstance* o) { return o ? SValue::Object(o) : SValue::Null(); }

// The namespace declarations in scope at `node`, the nearest first: the
// URI of a prefix ("" for the default namespace), or the prefix of a URI.
SValue FindNamespace(SScriptEngine* e, SObjectInstance* node, const std::string& key, bool byPrefix) {
  for (SObjectInstance* o = node; XmlNodeOf(o); o = XmlNodeOf(o)->parent) {
    SObjectInstance* attrs = XmlNodeOf(o)->attributes;
    if (!attrs) continue;
    std::vector<std::string> names;
    attrs->ListMemberNames(names);
    for (const std::string& n : names) {
      const bool plain = n == "xmlns";
      if (!plain && n.compare(0, 6, "xmlns:") != 0) continue;
      const std::string prefix = plain ? std::string() : n.substr(6);
      SValue v;
      attrs->Get(n, v);
      if (byPrefix && prefix == key) return v;
      if (!byPrefix && e->ToText(v) == key) return SValue::String(prefix);
    }
  }
  return SValue::Null();
}

// A copy of the node (and with `deep` of its subtree), without a parent.
SObjectInstance* Clone(SScriptEngine* e, SObjectInstance* node, bool deep) {
  SXmlNodeData* d = XmlNodeOf(node);
  if (!d) return nullptr;
  auto copyOne = [&](SObjectInstance* from) {
    SXmlNodeData* fd = XmlNodeOf(from);
    // The empty text is a placeholder: name, value and their two flags are copied one by one
    // below, so a null name stays distinct from an empty one.
    SObjectInstance* to = NewXmlNode(e, fd->type, std::string());
    SXmlNodeData* td = XmlNodeOf(to);
    td->hasName = fd->hasName;
    td->name = fd->name;
    td->hasValue = fd->hasValue;
    td->value = fd->value;
    if (fd->attributes) {
      std::vector<std::string> names;
      fd->attributes->ListMemberNames(names);
      SObjectInstance* attrs = AttributesOf(e, td);
      for (const std::string& n : names) {
        SValue v;
        if (fd->attributes->Get(n, v)) attrs->SetMember(n, v);
      }
    }
    return to;
  };
  SObjectInstance* root = copyOne(node);
  if (!deep) return root;
  // Breadth by breadth, without recursion: a tree may be very deep.
  std::vector<std::pair<SObjectInstance*, SObjectInstance*>> work{{node, root}};
  // Each pair is a source node and its finished copy. All children of a node are appended before
  // another pair is taken, so siblings keep their order whichever pair comes next.
  while (!work.empty()) {
    auto [from, to] = work.back();
    work.pop_back();
    for (SObjectInstance* c : XmlNodeOf(from)->children) {
      SObjectInstance* copy = copyOne(c);
      AppendNew(to, copy);
      work.emplace_back(c, copy);
    }
  }
  return root;
}

}  // namespace

// Looks the class up by name at each call, so a prototype that a script has replaced applies to
// the nodes made afterwards. Null when the class or its prototype is missing or not an object.
SObjectInstance* GlobalClassProto(SScriptEngine* e, const char* className) {
  SValue cls, proto;
  SObjectInstance* global = e->Special(kSpecialGlobal);
  if (global && global->GetMember(className, cls) && cls.IsObject() && cls.object->GetMember("prototype", proto) &&
      proto.IsObject())
    return proto.object;
  return nullptr;
}

void TakeClassInstance(SScriptEngine* e, SObjectInstance* self, std::unique_ptr<SNativeData> data,
                       const char* className) {
  // The object now owns the node data, and any native data it held before is released.
  self->native = std::move(data);
  // A toString of the object's own would be found before the one its prototype provides.
  self->DeleteMember("toString");
  // A prototype already set is kept, so an instance of a script's subclass doesn't fall back to
  // the base class.
  if (!self->GetProto())
    if (SObjectInstance* proto = GlobalClassProto(e, className)) self->SetHiddenMember("__proto__", SValue::Object(proto));
}

// Type 1 is an element and type 3 a text node. The node starts without a parent; the caller
// attaches it or hands it to the script.
SObjectInstance* NewXmlNode(SScriptEngine* e, int type, const std::string& nameOrValue) {
  SObjectInstance* o = e->NewObject(nullptr, false);
  auto d = std::make_unique<SXmlNodeData>();
  d->SetKind(type, nameOrValue);
  o->native = std::move(d);
  if (SObjectInstance* proto = GlobalClassProto(e, "XMLNode")) o->SetHiddenMember("__proto__", SValue::Object(proto));
  return o;
}

namespace {

// `current` is the innermost open element, or the document itself when none is open, and new nodes
// go to its end. Each branch moves `i` past what it has read. On an error the status is returned
// at once and the nodes made so far stay in the tree.
int ParseXmlText(SScriptEngine* e, SObjectInstance* document, std::string_view text, bool ignoreWhite) {
  const bool utf8 = e->Utf8();
  SObjectInstance* current = document;
  size_t i = 0;
  const size_t n = text.size();
  auto addText = [&](std::string value) { AppendNew(current, NewXmlNode(e, 3, value)); };
  SPlayer* const player = e->Player();
  while (i < n) {
    // A text of more nodes than a player may hold stops here.
    if (player && player->abortFlag) return kXmlOutOfMemory;
    if (text[i] != '<') {
      // When no further tag follows, find gives npos and the minimum turns that into the end of
      // the text.
      const size_t end = std::min(text.find('<', i), n);
      const std::string_view raw = text.substr(i, end - i);
      // ignoreWhite drops a run only when all of it is blank; a run such as " a " keeps its outer
      // spaces. The test looks at the raw text, so a blank written as "&#32;" counts as content.
      if (!(ignoreWhite && AllBlank(raw))) addText(DecodeEntities(raw, utf8));
      i = end;
      continue;
    }
    const std::string_view rest = text.substr(i);
    // This test and the CDATA one must come before the test for "<!", which both markers also
    // begin with. A comment makes no node.
    if (rest.substr(0, 4) == "<!--") {
      const size_t end = text.find("-->", i + 4);
      if (end == std::string_view::npos) return kXmlCommentOpen;
      i = end + 3;
      continue;
    }
    if (rest.substr(0, 9) == "<![CDATA[") {
      const size_t end = text.find("]]>", i + 9);
      if (end == std::string_view::npos) return kXmlCdataOpen;
      // CDATA is taken literally: entities stay undecoded, and ignoreWhite doesn't drop a blank
      // section.
      addText(std::string(text.substr(i + 9, end - i - 9)));
      i = end + 3;
      continue;
    }
    if (rest.substr(0, 2) == "<!") {
      // A document type declaration, with its internal subset in brackets.
      size_t j = i + 2;
      // A ">" inside the brackets doesn't end the declaration: in "<!DOCTYPE a [<!ELEMENT a
      // ANY>]>" the first one is met at depth 1 and only the last at depth 0.
      int brackets = 0;
      while (j < n && !(text[j] == '>' && brackets == 0)) {
        if (text[j] == '[') ++brackets;
        if (text[j] == ']' && brackets > 0) --brackets;
        ++j;
      }
      if (j >= n) return kXmlDoctypeOpen;
      document->SetMember("docTypeDecl", SValue::String(text.substr(i, j + 1 - i)));
      i = j + 1;
      continue;
    }
    if (rest.substr(0, 2) == "<?") {
      const size_t end = text.find("?>", i + 2);
      if (end == std::string_view::npos) return kXmlDeclarationOpen;
      // Several declarations follow one another in the one text.
      SValue before;
      std::string decl;
      if (document->GetMember("xmlDecl", before) && before.IsPlainText()) decl = before.text;
      decl.append(text.substr(i, end + 2 - i));
      document->SetMember("xmlDecl", SValue::String(decl));
      i = end + 2;
      continue;
    }
    if (rest.substr(0, 2) == "</") {
      const size_t end = text.find('>', i + 2);
      if (end == std::string_view::npos) return kXmlMalformedElement;
      std::string_view name = text.substr(i + 2, end - i - 2);
      while (!name.empty() && Blank(name.back())) name.remove_suffix(1);
      SXmlNodeData* cd = XmlNodeOf(current);
      // This must be tested before the names are compared, since the document is no open element:
      // a lone "</a>" is an unmatched end tag, while "<a><b></a>" ends with b still open and
      // reports the start tag.
      if (current == document) return kXmlEndTagUnmatched;
      if (cd->name != name) return kXmlStartTagOpen;
      current = cd->parent ? cd->parent : document;
      i = end + 1;
      continue;
    }
    // A start tag: its name, then attributes up to ">" or "/>".
    size_t j = i + 1;
    while (j < n && !Blank(text[j]) && text[j] != '>' && text[j] != '/' && text[j] != '<') ++j;
    // Refuses an empty name, as in "<>" or "< a", and a text that ends within the name.
    if (j == i + 1 || j >= n) return kXmlMalformedElement;
    SObjectInstance* element = NewXmlNode(e, 1, std::string(text.substr(i + 1, j - i - 1)));
    // The element is attached before its attributes are read, so it remains in the tree even when
    // one of them turns out malformed.
    AppendNew(current, element);
    SXmlNodeData* ed = XmlNodeOf(element);
    bool closed = false;
    for (;;) {
      while (j < n && Blank(text[j])) ++j;
      if (j >= n) return kXmlMalformedElement;
      if (text[j] == '>') {
        ++j;
        break;
      }
      if (text[j] == '/') {
        if (j + 1 >= n || text[j + 1] != '>') return kXmlMalformedElement;
        j += 2;
        closed = true;
        break;
      }
      const size_t nameStart = j;
      while (j < n && !Blank(text[j]) && text[j] != '=' && text[j] != '>' && text[j] != '/') ++j;
      const std::string attrName(text.substr(nameStart, j - nameStart));
      while (j < n && Blank(text[j])) ++j;
      // An attribute needs a value: "<a b>" is malformed. The empty name covers a stray "=" in
      // front.
      if (attrName.empty() || j >= n || text[j] != '=') return kXmlMalformedElement;
      ++j;
      while (j < n && Blank(text[j])) ++j;
      if (j >= n || (text[j] != '"' && text[j] != '\'')) return kXmlMalformedElement;
      const char quote = text[j];
      // Only the same kind of quote ends the value, so the other kind, as well as ">" and "/", may
      // stand inside it.
      const size_t close = text.find(quote, j + 1);
      if (close == std::string_view::npos) return kXmlAttributeOpen;
      AttributesOf(e, ed)->SetMember(attrName, SValue::String(DecodeEntities(text.substr(j + 1, close - j - 1), utf8)));
      j = close + 1;
    }
    // An element closed by "/>" takes no children, so what follows goes to the same parent.
    if (!closed) current = element;
    i = j;
  }
  // Reaching the end with an element still open is an error too, although the whole tree has been
  // built.
  return current == document ? kXmlOk : kXmlStartTagOpen;
}

}  // namespace

// The array is refreshed whatever the status, because a failed parse may already have added
// children.
int ParseXmlInto(SScriptEngine* e, SObjectInstance* document, std::string_view text, bool ignoreWhite) {
  const int status = ParseXmlText(e, document, text, ignoreWhite);
  // The document's childNodes array, if a script holds it, shows the new
  // children (the parsed elements have no arrays yet).
  if (SXmlNodeData* d = XmlNodeOf(document)) RefreshChildArray(e, d);
  return status;
}

std::string XmlText(SScriptEngine* e, SObjectInstance* node) {
  std::string out;
  if (!XmlNodeOf(node)) return out;
  // The document's declaration and document type come first.
  if (!XmlNodeOf(node)->parent && !XmlNodeOf(node)->hasName && XmlNodeOf(node)->type == 1) {
    // These are the members the parser stores on the document; a script may have changed or
    // removed them, so missing and null ones are skipped.
    for (const char* member : {"xmlDecl", "docTypeDecl"}) {
      SValue v;
      if (node->Get(member, v) && v.kind != kValueUndefined && v.kind != kValueNull) out += e->ToText(v);
    }
  }
  // Without recursion: an open element is written, its children follow,
  // then a marker closes it.
  struct Step {
    SObjectInstance* node;
    bool close;
  };
  // For an element a with children b and "t", taking a writes "<a>" and pushes its closing step,
  // "t" and then b. They come off in reverse, which gives "<a><b />t</a>".
  std::vector<Step> work{{node, false}};
  while (!work.empty()) {
    const Step s = work.back();
    work.pop_back();
    SXmlNodeData* d = XmlNodeOf(s.node);
    if (!d) continue;
    if (s.close) {
      out += "</" + d->name + ">";
      continue;
    }
    if (d->type == 3) {
      AppendXmlEscaped(d->value, out);
    } else if (!d->hasName) {
      // A node without a name writes no tag of its own, only its children; this is how a
      // document's contents are written.
      for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) work.push_back({*it, false});
    } else {
      out += "<" + d->name;
      if (d->attributes) {
        std::vector<std::string> names;
        d->attributes->ListMemberNames(names);
        for (const std::string& n : names) {
          SValue v;
          d->attributes->Get(n, v);
          out += " " + n + "=\"";
          AppendXmlEscaped(e->ToText(v), out);
          out += "\"";
        }
      }
      // An element without children is written in the short form, so "<a></a>" reads back as "<a
      // />".
      if (d->children.empty()) {
        out += " />";
      } else {
        out += ">";
        work.push_back({s.node, true});
        for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) work.push_back({*it, false});
      }
    }
    // Checked after a node has been written, so the text can pass the limit by that node's part.
    // Stopping here leaves the elements still open without end tags.
    if (out.size() > SScriptEngine::kMaxText) break;
  }
  return out;
}

// Returns whether `id` is one of the natives handled here, not whether the operation succeeded.
// When `self` is no XML node, most cases leave `r` as the caller set it and still return true.
bool CallXmlNative(SScriptEngine* e, int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name,
                   bool construct, std::vector<SValue>& args, SValue& r) {
  (void)clip;
  (void)name;
  const size_t n = args.size();
  // A constructor reached through super() runs on the class function
  // itself: it is left alone.
  const bool plainSelf = self && !self->isFunction && self->nativeFunction < 0 && !self->isClipView;
  if (id == kNativeXmlNode || id == kNativeXml) {
    // Calling the constructor as a plain function on an existing node does nothing; new data would
    // discard its children and attributes.
    if (!plainSelf || (!construct && XmlNodeOf(self))) return true;
    auto d = std::make_unique<SXmlNodeData>();
    // new XMLNode(type, name or value); an XML document is an element
    // without a name.
    if (id == kNativeXmlNode) d->SetKind(n >= 1 && e->ToNumber(args[0]) == 3 ? 3 : 1, n >= 2 ? e->ToText(args[1]) : "");
    // The node data must be in place before parsing, since the parser attaches what it reads to
    // it.
    TakeClassInstance(e, self, std::move(d), id == kNativeXml ? "XML" : "XMLNode");
    if (id == kNativeXml && n >= 1 && args[0].kind != kValueUndefined && args[0].kind != kValueNull) {
      SValue ignore;
      self->Get("ignoreWhite", ignore);
      const int status = ParseXmlInto(e, self, e->ToText(args[0]), e->ToBoolean(ignore));
      self->SetMember("status", SValue::Number(status));
    }
    r = SValue::Object(self);
    return true;
  }
  SXmlNodeData* d = XmlNodeOf(self);
  switch (id) {
    case kNativeNodeAppendChild:
      if (d && n >= 1 && args[0].IsObject()) Insert(e, self, args[0].object, nullptr);
      return true;
    case kNativeNodeInsertBefore:
      // Both arguments must be objects: a null reference node makes the call do nothing, not
      // append.
      if (d && n >= 2 && args[0].IsObject() && args[1].IsObject()) Insert(e, self, args[0].object, args[1].object);
      return true;
    case kNativeNodeRemoveNode:
      if (d) Detach(e, self);
      return true;
    case kNativeNodeHasChildNodes:
      if (d) r = SValue::Boolean(!d->children.empty());
      return true;
    case kNativeNodeCloneNode:
      if (d) r = NodeValue(Clone(e, self, n >= 1 && e->ToBoolean(args[0])));
      return true;
    case kNativeNodeToString:
      r = SValue::String(d ? XmlText(e, self) : std::string("[object Object]"));
      return true;
    case kNativeNodeFirstChild:
    case kNativeNodeLastChild:
      if (d) r = NodeValue(d->children.empty() ? nullptr : id == kNativeNodeFirstChild ? d->children.front()
                                                                                       : d->children.back());
      return true;
    case kNativeNodeNextSibling:
    case kNativeNodePreviousSibling:
      if (d) r = NodeValue(Sibling(self, id == kNativeNodeNextSibling ? 1 : -1));
      return true;
    case kNativeNodeParentNode:
      if (d) r = NodeValue(d->parent);
      return true;
    case kNativeNodeChildNodes:
      if (d) {
        // The array is made once and kept, so repeated reads give the script the same object,
        // which RefreshChildArray then keeps up to date.
        if (!d->childArray) {
          d->childArray = e->NewArray();
          RefreshChildArray(e, d);
        }
        r = SValue::Object(d->childArray);
      }
      return true;
    case kNativeNodeNodeType:
      if (d) r = SValue::Number(d->type);
      return true;
    case kNativeNodeAttributes:
      if (d) r = SValue::Object(AttributesOf(e, d));
      return true;
    case kNativeNodeGetName:
      if (d) r = d->hasName ? SValue::String(d->name) : SValue::Null();
      return true;
    case kNativeNodeGetValue:
      if (d) r = d->hasValue ? SValue::String(d->value) : SValue::Null();
      return true;
    case kNativeNodePrefix:
    case kNativeNodeLocalName:
    case kNativeNodeNamespaceUri: {
      if (!d) return true;
      r = SValue::Null();
      if (!d->hasName) return true;
      // "a:b" has prefix "a" and local name "b". A name without a colon has an empty prefix, so
      // its namespace URI is that of the nearest plain xmlns.
      const size_t colon = d->name.find(':');
      const std::string prefix = colon == std::string::npos ? std::string() : d->name.substr(0, colon);
      if (id == kNativeNodePrefix) r = SValue::String(prefix);
      if (id == kNativeNodeLocalName) r = SValue::String(colon == std::string::npos ? d->name : d->name.substr(colon + 1));
      if (id == kNativeNodeNamespaceUri) r = FindNamespace(e, self, prefix, true);
      return true;
    }
    case kNativeNodeNamespaceForPrefix:
    case kNativeNodePrefixForNamespace:
      if (d && n >= 1) r = FindNamespace(e, self, e->ToText(args[0]), id == kNativeNodeNamespaceForPrefix);
      return true;
    case kNativeNodeSetName:
    case kNativeNodeSetValue:
      if (d && n >= 1) {
        // Null or undefined takes the name or value away, and the getter then gives null; an empty
        // string is kept as a present but empty one.
        const bool none = args[0].kind == kValueNull || args[0].kind == kValueUndefined;
        const std::string text = none ? std::string() : e->ToText(args[0]);
        if (id == kNativeNodeSetName) {
          d->hasName = !none;
          d->name = text;
        } else {
          d->hasValue = !none;
          d->value = text;
        }
      }
      return true;
    case kNativeXmlCreateElement:
    case kNativeXmlCreateTextNode:
      // The new node belongs to no tree until a script appends or inserts it.
      r = SValue::Object(NewXmlNode(e, id == kNativeXmlCreateElement ? 1 : 3, n >= 1 ? e->ToText(args[0]) : std::string()));
      return true;
    case kNativeXmlParseXml: {
      if (!d || n < 1) return true;
      while (!d->children.empty()) Detach(e, d->children.back());
      // The parser adds each declaration to the xmlDecl already there, so without this the one
      // from the previous text would stay in front of the new.
      self->DeleteMember("xmlDecl");
      self->DeleteMember("docTypeDecl");
      SValue ignore;
      self->Get("ignoreWhite", ignore);
      self->SetMember("status", SValue::Number(ParseXmlInto(e, self, e->ToText(args[0]), e->ToBoolean(ignore))));
      return true;
    }
    default:
      return false;
  }
}
