// The clip that wraps a dynamic or input field: its frames below SWF 6
// (run on a small stack machine), the onChanged function of SWF 6, the
// "TEXTWRAPPER" class with the members of each SWF version, and the export
// of each wrapper instance. Movies are written, checked by the outside
// checker and read back through our reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/sprite_obj.h"
#include "support/avm1_eval.h"
#include "swf/control_tags.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "text/glyph_cache.h"
#include "text/text_content.h"
#include "text/text_obj.h"
#include "text/text_wrapper.h"
#include "text_test_util.h"
#include "../swf/swf_test_util.h"

namespace {

using Bytes = std::vector<BYTE>;

// Action records as words: pushed values quoted ('name'), registers as rN,
// other actions by name.
std::vector<std::string> Listing(const CActionRecords& records) {
  // `pool` holds the strings of the latest constant pool record. It starts empty on each call, so
  // a list that pushes pool indexes must bring its own pool record first; `at` throws on an index
  // outside it.
  std::vector<std::string> out, pool;
  // Reads a zero-terminated string at `p` and leaves `p` just past the terminator, so that calls
  // can follow one another through the same data.
  auto text = [](const std::vector<BYTE>& d, size_t& p) {
    std::string s;
    while (p < d.size() && d[p]) s += char(d[p++]);
    ++p;
    return s;
  };
  for (const CActionRecord& r : records) {
    const std::vector<BYTE>& d = r.data;
    size_t p = 0;
    switch (r.code) {
      case 0xFF: break;  // a frame label
      case SwfAction::kConstantPool:
        pool.clear();
        // The first two bytes are the number of strings. They are skipped, and strings are read
        // until the data ends.
        p = 2;
        while (p < d.size()) pool.push_back(text(d, p));
        break;
      case SwfAction::kPush:
        // One push record can hold several values, each a type byte followed by its own data;
        // every value becomes a word of its own. For example, the bytes 7, 3, 0, 0, 0 give "3",
        // and 8, 0 gives the first pool string in quotes. A type not handled here gives "?" and
        // ends the record, since the size of its data is not known to the loop.
        while (p < d.size()) {
          const BYTE type = d[p++];
          if (type == 0) out.push_back("'" + text(d, p) + "'");
          else if (type == 2) out.push_back("null");
          else if (type == 4) out.push_back("r" + std::to_string(d[p++]));
          else if (type == 5) out.push_back(d[p++] ? "true" : "false");
          else if (type == 7) { out.push_back(std::to_string(int32_t(d[p] | d[p + 1] << 8 | d[p + 2] << 16 | d[p + 3] << 24))); p += 4; }
          else if (type == 8) out.push_back("'" + pool.at(d[p++]) + "'");
          else if (type == 9) { out.push_back("'" + pool.at(size_t(d[p] | d[p + 1] << 8)) + "'"); p += 2; }
          else { out.push_back("?"); break; }
        }
        break;
      case SwfAction::kDefineFunction: {
        // The record holds the name, a two-byte parameter count and the parameter names. An
        // unnamed function of one argument x becomes "function (x)". The body is not nested: its
        // actions are the records that follow, so they appear as the next words with no mark where
        // the function ends.
        std::string s = "function " + text(d, p) + "(";
        const int n = d[p] | d[p + 1] << 8;
        p += 2;
        for (int i = 0; i < n; ++i) s += (i ? "," : "") + text(d, p);
        out.push_back(s + ")");
        break;
      }
      case SwfAction::kSetTarget: out.push_back("SetTarget '" + text(d, p) + "'"); break;
      case SwfAction::kGotoFrame: out.push_back("GotoFrame " + std::to_string(d[0] | d[1] << 8)); break;
      case SwfAction::kStoreRegister: out.push_back("StoreRegister " + std::to_string(d[0])); break;
      case SwfAction::kGetVariable: out.push_back("GetVariable"); break;
      case SwfAction::kSetVariable: out.push_back("SetVariable"); break;
      case SwfAction::kGetMember: out.push_back("GetMember"); break;
      case SwfAction::kSetMember: out.push_back("SetMember"); break;
      case SwfAction::kCallMethod: out.push_back("CallMethod"); break;
      case SwfAction::kReturn: out.push_back("Return"); break;
      case SwfAction::kPop: out.push_back("Pop"); break;
      case SwfAction::kStop: out.push_back("Stop"); break;
      case SwfAction::kPlay: out.push_back("Play"); break;
      // Other actions show their code in decimal. The trace action that ChangedHandlers emits is
      // 0x26 and appears as "#38" in the expected lists.
      default: out.push_back("#" + std::to_string(r.code)); break;
    }
  }
  return out;
}

// Whether `words` holds `run` as consecutive words.
bool Holds(const std::vector<std::string>& words, const std::vector<std::string>& run) {
  return std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

// The bytes of action records, as the stack machine reads them.
std::vector<unsigned char> Code(const CActionRecords& records) {
  // Rebuilds the stored form of the actions: codes from 0x80 up are followed by a two-byte length,
  // low byte first, and their data, while lower codes stand alone. GotoFrame 0 becomes 0x81, 2, 0,
  // 0, 0. The final zero is the end action, which closes the list.
  std::vector<unsigned char> code;
  for (const CActionRecord& r : records) {
    if (r.code == 0xFF) continue;  // a frame label
    code.push_back(r.code);
    if (r.code >= 0x80) {
      code.push_back(BYTE(r.data.size()));
      code.push_back(BYTE(r.data.size() >> 8));
      code.insert(code.end(), r.data.begin(), r.data.end());
    }
  }
  code.push_back(0);
  return code;
}

// Returns the first label found among the frame's records, or an empty string when it has none.
// Labels travel in the same list as the actions, which is why Listing and Code skip them.
CString FrameLabel(const CFrame& frame) {
  for (const CActionRecord& r : frame.GetActions()) {
    CString label;
    bool anchor = false;
    if (ParseFrameLabelRecord(r, label, anchor)) return label;
  }
  return CString();
}

class ChangedHandlers : public ITextChangedHandlers {
 public:
  explicit ChangedHandlers(std::vector<bool> selfForms) : m_selfForms(std::move(selfForms)) {}
  int GetCount() const override { return int(m_selfForms.size()); }
  bool IsSelfForm(int i) const override { return m_selfForms[size_t(i)]; }
  // Each handler traces its number.
  void EmitHandler(CSwf& w, int i) override {
    w.ActionPushString(CString::FromInt(i));
    w.ActionTrace();
  }

 private:
  std::vector<bool> m_selfForms;
};

// The ids by which a test finds its sprites after reading back. With several fields, `fieldId` and
// `wrapperId` are those of the last one. `classSpriteId` stays 0 below SWF 6, where no class is
// written.
struct WrappedMovie {
  Bytes bytes;
  int fieldId = 0;
  int wrapperId = 0;
  int classSpriteId = 0;
};

// A movie with `count` wrapped device-font fields, each in a wrapper clip
// on the main timeline.
WrappedMovie Write(int version, const STextWrapperFrames& frames, ITextChangedHandlers* handlers, int count = 1) {
  WrappedMovie movie;
  CSwf w;
  texttest::StartMovie(w, version);
  // From SWF 6 on one frame is enough. Below that, frame 2 is needed to loop for a bound variable,
  // and frame 3 is the labelled one for changed text, needed by handlers or by input text with a
  // variable. This count goes into the sprite's header and must agree with the frames that
  // EmitTextWrapperFrames fills.
  const int spriteFrames = version >= 6 ? 1 : (frames.hasChangedEvents || frames.isInputWithVariable ? 3 : frames.hasVariable ? 2 : 1);
  for (int k = 0; k < count; ++k) {
    // Asked for once per field on purpose: later calls must not define the class again, which the
    // class test checks with two fields.
    if (version >= 6) movie.classSpriteId = WriteTextWrapperSprite(w);
    movie.fieldId = w.NewCharacterId();
    CTextContent text;
    text.ResetContent(CString(u"hello"));
    text.deviceFonts = true;
    text.textType = frames.isInputWithVariable ? CTextContent::kInput : CTextContent::kDynamic;
    text.bounds = CDoubleRect(0, 0, 2000, 400);
    CEditTextCore edit;
    // A device font needs no font tag of its own here: the field names none.
    text.FillEditText(w, edit, movie.fieldId, 0, CString(u"text"));
    edit.flags[CEditTextCore::kHasFont] = false;
    edit.WriteToSwf(w);
    w.BeginDeferredOutput();
    movie.wrapperId = w.NewCharacterId();
    w.BeginDefineSprite(movie.wrapperId, spriteFrames);
    const CString field(kTextWrapperField);
    w.WritePlaceObject(movie.fieldId, nullptr, nullptr, 0, nullptr, 1, false, &field, 0, 0);
    EmitTextWrapperFrames(w, frames, handlers);
    w.WriteFrameTags(spriteFrames);
    w.EndDeferredOutput();
    // Registration follows the finished sprite and precedes its placement, because a clip gets its
    // class when it is created; an instance placed earlier would not have it.
    if (version >= 6) RegisterTextWrapperInstance(w, movie.wrapperId);
    const CString instance(u"wrapper");
    // Each wrapper gets a depth of its own, 1, 2 and so on, as one depth holds only one object.
    w.WritePlaceObject(movie.wrapperId, nullptr, nullptr, 0, nullptr, k + 1, false, &instance, 0, 0);
  }
  w.WriteShowFrame();
  w.WriteEndTag();
  w.AssembleMovie();
  movie.bytes = w.GetOutput();
  swftest::CheckProducedSwf(movie.bytes);
  return movie;
}

CDefineSprite* Sprite(CSwfFile& file, int id) {
  // Null both when the id is not in the map and when it belongs to a character of another kind.
  return DYNAMIC_DOWNCAST(CDefineSprite, file.GetCharacterMap().Lookup(WORD(id)));
}

// Reads a movie back; the sprite of `id` (null, with a failure, when the
// movie or the sprite cannot be read).
CDefineSprite* ReadBack(CSwfFile& file, const Bytes& bytes, int id) {
  if (!file.OpenMemory(bytes.data(), bytes.size(), CString("wrapper.swf"))) {
    ADD_FAILURE() << file.GetLog().ToUtf8();
    return nullptr;
  }
  CDefineSprite* sprite = Sprite(file, id);
  if (!sprite) ADD_FAILURE() << "no sprite " << id;
  return sprite;
}

TEST(TextWrapperTest, VariablePathAsSeenFromTheWrapper) {
  struct Case {
    const char16_t* variable;
    const char16_t* path;
  };
  // Without a variable the path is the field's own "text". A bare name belongs to the timeline
  // that holds the wrapper, one level up, so "score" becomes "..:score". A relative path gets
  // "../" in front, while paths from the root or a level mean the same from anywhere and stay as
  // they are.
  for (const Case& c : {Case{u"", u"text"}, Case{u"score", u"..:score"}, Case{u"/game:score", u"/game:score"},
                        Case{u"_level1.score", u"_level1.score"}, Case{u"game:score", u"../game:score"}}) {
    CTextContent text;
    text.ResetContent(CString(u"x"));
    text.variableName = c.variable;
    EXPECT_EQ(text.GetWrapperVariablePath(), CString(c.path)) << CString(c.variable).ToUtf8();
  }
}

// Below SWF 6, frame 1 initialises an empty variable from the field once,
// then shows the variable in the field.
TEST(TextWrapperTest, Swf5FirstFrameKeepsFieldAndVariableInStep) {
  STextWrapperFrames frames;
  frames.hasVariable = true;
  frames.showsText = true;
  frames.wrapperVariablePath = u"..:score";
  const WrappedMovie movie = Write(5, frames, nullptr);
  CSwfFile file;
  CDefineSprite* sprite = ReadBack(file, movie.bytes, movie.wrapperId);
  ASSERT_NE(sprite, nullptr);
  ASSERT_EQ(sprite->GetFrameCount(), 2);
  const std::vector<unsigned char> first = Code(sprite->GetFrames()[0]->GetActions());
  // The second frame sends the clip back to the first, frame 0 in the record, and plays on, so the
  // copy from variable to field is repeated for as long as the clip runs.
  EXPECT_TRUE(Holds(Listing(sprite->GetFrames()[1]->GetActions()), {"GotoFrame 0", "Play"}));

  using kovrin::test::Avm1Machine;
  using kovrin::test::Avm1Value;
  struct Case {
    const char* name;
    bool flagSet;
    const char* variable;  // nullptr: undefined
    const char* field;
    const char* variableAfter;
    const char* fieldAfter;
  };
  // Frame 1 has two steps: while `_loadWrapper` is not set, an empty or undefined variable takes
  // the field's text; then the variable is copied to the field. With "42" the first step changes
  // nothing and the second replaces "hello" by "42". In the last case the flag is already set, so
  // the empty variable stays empty and clears the field.
  const Case cases[] = {
      {"empty variable takes the field's text", false, nullptr, "hello", "hello", "hello"},
      {"empty string too", false, "", "hello", "hello", "hello"},
      {"a set variable is shown", false, "42", "hello", "42", "42"},
      {"after the first run only the copy runs", true, "", "hello", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Avm1Machine m;
    // The machine keeps variables under the exact name the script uses, so "..:score" is a plain
    // key here. Values that are not set stay undefined, as on the first pass through the frame.
    if (c.flagSet) m.variables["_loadWrapper"] = Avm1Value::Bool(true);
    if (c.variable) m.variables["..:score"] = Avm1Value::String(c.variable);
    m.variables["text"] = Avm1Value::String(c.field);
    ASSERT_TRUE(m.Run(first)) << m.error;
    EXPECT_EQ(m.variables["..:score"].ToString(), c.variableAfter);
    EXPECT_EQ(m.variables["text"].ToString(), c.fieldAfter);
    // The flag must be set after every case, also when nothing had to be initialised; otherwise a
    // variable emptied later by a script would be filled again from the field.
    EXPECT_TRUE(m.variables["_loadWrapper"].ToBool());
    // The frame runs over and over, so it may leave nothing on the stack.
    EXPECT_TRUE(m.stack.empty());
  }
}

TEST(TextWrapperTest, Swf5InputTextCopiesTypedTextBackInTheLabelledFrame) {
  STextWrapperFrames frames;
  frames.hasVariable = true;
  frames.isInputWithVariable = true;
  frames.wrapperVariablePath = u"..:name";
  const WrappedMovie movie = Write(5, frames, nullptr);
  CSwfFile file;
  CDefineSprite* sprite = ReadBack(file, movie.bytes, movie.wrapperId);
  ASSERT_NE(sprite, nullptr);
  ASSERT_EQ(sprite->GetFrameCount(), 3);
  // Frames count from 0, so this is the third one, outside the loop of the first two.
  const CFrame& changed = *sprite->GetFrames()[2];
  EXPECT_EQ(FrameLabel(changed), CString(kTextChangedLabel));
  kovrin::test::Avm1Machine m;
  // "..:name" is left unset, so the value found after the run can only come from the frame's copy
  // of the field.
  m.variables["text"] = kovrin::test::Avm1Value::String("typed");
  ASSERT_TRUE(m.Run(Code(changed.GetActions()))) << m.error;
  EXPECT_EQ(m.variables["..:name"].ToString(), "typed");
  // No text shown: no once-only initialisation in frame 1.
  EXPECT_FALSE(Holds(Listing(sprite->GetFrames()[0]->GetActions()), {"'_loadWrapper'"}));
}

TEST(TextWrapperTest, Swf5ChangedHandlersRunInTheirTimelines) {
  STextWrapperFrames frames;
  frames.hasChangedEvents = true;
  // Handlers 0, 1 and 3 belong to the parent timeline and 2 to the wrapper. The mix shows that the
  // target changes only when the form does: 0 and 1 share one SetTarget '..', handler 2 runs after
  // the switch back, and 3 needs a new switch.
  ChangedHandlers handlers({false, false, true, false});
  const WrappedMovie movie = Write(5, frames, &handlers);
  CSwfFile file;
  CDefineSprite* sprite = ReadBack(file, movie.bytes, movie.wrapperId);
  ASSERT_NE(sprite, nullptr);
  ASSERT_EQ(sprite->GetFrameCount(), 3);
  // Without a variable frame 1 only stops.
  EXPECT_EQ(Listing(sprite->GetFrames()[0]->GetActions()), std::vector<std::string>{"Stop"});
  const std::vector<std::string> words = Listing(sprite->GetFrames()[2]->GetActions());
  const std::vector<std::string> want = {"SetTarget '..'", "'0'", "#38", "'1'", "#38", "SetTarget ''", "'2'", "#38",
                                         "SetTarget '..'", "'3'", "#38", "SetTarget ''"};
  // The whole list is compared, so a missing final SetTarget '' would fail as well; without it,
  // later actions would still run in the parent.
  EXPECT_EQ(words, want);
}

TEST(TextWrapperTest, Swf6HandlersBecomeTheFieldsOnChangedFunction) {
  STextWrapperFrames frames;
  frames.hasChangedEvents = true;
  frames.hasVariable = true;
  frames.wrapperVariablePath = u"..:v";
  ChangedHandlers handlers({true, false});
  const WrappedMovie movie = Write(6, frames, &handlers);
  CSwfFile file;
  CDefineSprite* sprite = ReadBack(file, movie.bytes, movie.wrapperId);
  ASSERT_NE(sprite, nullptr);
  // SWF 6 needs neither the loop nor the labelled frame, since the player calls onChanged on the
  // field itself.
  ASSERT_EQ(sprite->GetFrameCount(), 1);
  const std::vector<std::string> words = Listing(sprite->GetFrames()[0]->GetActions());
  // SetMember takes the field, the name 'onChanged' and the function from the stack. The words
  // between "function ()" and "SetMember" are the function's body, with the target switched for
  // handler 1 only. Although a variable is set, no action copies it: the exact comparison rules
  // that out.
  const std::vector<std::string> want = {"'_text'", "GetVariable", "'onChanged'", "function ()", "'0'", "#38",
                                         "SetTarget '..'", "'1'", "#38", "SetTarget ''", "SetMember", "Stop"};
  EXPECT_EQ(words, want);
}

// The class and its members, by SWF version; each wrapper registered.
TEST(TextWrapperTest, ClassIsDefinedOnceWithTheMembersOfTheVersion) {
  struct Case {
    int version;
    bool tab;
    bool antiAlias;
    bool replaceText;
  };
  // SWF 7 adds `tabEnabled` and `replaceText` to the members of SWF 6, and SWF 8 adds
  // `antiAliasType`.
  for (const Case& c : {Case{6, false, false, false}, Case{7, true, false, true}, Case{8, true, true, true}}) {
    SCOPED_TRACE(c.version);
    STextWrapperFrames frames;
    frames.hasVariable = true;
    frames.wrapperVariablePath = u"..:v";
    const WrappedMovie movie = Write(c.version, frames, nullptr, 2);
    CSwfFile file;
    ASSERT_TRUE(file.OpenMemory(movie.bytes.data(), movie.bytes.size(), CString("class.swf"))) << file.GetLog().ToUtf8();
    CDefineSprite* classSprite = Sprite(file, movie.classSpriteId);
    ASSERT_NE(classSprite, nullptr);
    EXPECT_EQ(FrameLabel(*classSprite->GetFrames()[0]), CString(kTextWrapperClass));
    // The init actions of the class sprite, and the registration of each
    // wrapper (their own init actions).
    const CFrame& frame = *file.GetRootSprite()->GetFrames()[0];
    int classDefinitions = 0, registrations = 0;
    std::vector<std::string> members;
    // Init actions are stored with the sprite they belong to. One block must define the class,
    // under the id of the class sprite, and two must register a wrapper.
    for (const auto& [spriteId, records] : frame.GetInitActions()) {
      const std::vector<std::string> words = Listing(records);
      if (Holds(words, {"'_global'", "GetVariable", "'TEXTWRAPPER'", "function ()"})) {
        ++classDefinitions;
        EXPECT_EQ(spriteId, movie.classSpriteId);
        // Kept for the member checks below. If no block defines the class the list stays empty,
        // and the checks for members that must be present fail too.
        members = words;
      }
      if (Holds(words, {"'TEXTWRAPPER'", "GetVariable"}) && Holds(words, {"'registerClass'", "CallMethod"})) ++registrations;
    }
    EXPECT_EQ(classDefinitions, 1);
    EXPECT_EQ(registrations, 2);
    // A property: setter, getter, name, 3, the prototype, addProperty.
    EXPECT_TRUE(Holds(members, {"function (x)", "'this'", "GetVariable", "'_text'", "GetMember", "'text'", "'x'",
                                "GetVariable", "SetMember", "function ()", "'this'", "GetVariable", "'_text'",
                                "GetMember", "'text'", "GetMember", "Return", "'text'", "3", "'_global.TEXTWRAPPER'",
                                "GetVariable", "'prototype'", "GetMember", "'addProperty'", "CallMethod", "Pop"}));
    // Read-only properties have no setter.
    EXPECT_TRUE(Holds(members, {"null", "function ()", "'this'", "GetVariable", "'_text'", "GetMember", "'length'"}));
    // A method of one argument, and one of any number (through apply).
    EXPECT_TRUE(Holds(members, {"'replaceSel'", "function (a)", "'a'", "GetVariable", "1", "'this'", "GetVariable",
                                "'_text'", "GetMember", "'replaceSel'", "CallMethod", "Return"}));
    // Pushed in reverse, as a call takes its arguments from the top of the stack: first
    // `arguments`, then the field, then the count 2. Register 0 keeps the field so that the
    // function can be fetched from it. The result is `_text.getTextFormat.apply(_text,
    // arguments)`, which passes on however many arguments the caller gave.
    EXPECT_TRUE(Holds(members, {"'getTextFormat'", "function ()", "'arguments'", "GetVariable", "'this'", "GetVariable",
                                "'_text'", "GetMember", "StoreRegister 0", "2", "r0", "'getTextFormat'", "GetMember",
                                "'apply'", "CallMethod", "Return"}));
    // Both sides are compared as truth values, so a member that turns up in too low a version
    // fails just like one that is missing.
    EXPECT_EQ(Holds(members, {"'tabEnabled'"}), c.tab);
    EXPECT_EQ(Holds(members, {"'antiAliasType'"}), c.antiAlias);
    EXPECT_EQ(Holds(members, {"'replaceText'"}), c.replaceText);
  }
}

TEST(TextWrapperTest, NoClassBelowSwf6) {
  CSwf w;
  w.Init(CSwf::kModeExport);
  w.SetSwfVersion(5);
  EXPECT_EQ(WriteTextWrapperSprite(w), 0);
  // An unchanged write position shows that the registration added no bytes. The id 3 names no
  // sprite in this writer and only has to be ignored.
  const LONG before = w.GetPosition();
  RegisterTextWrapperInstance(w, 3);
  EXPECT_EQ(w.GetPosition(), before);
}

}  // namespace

// Below SWF 6 the timeline that holds a bound field gives the field's
// variable the text in its first frame when the variable is empty.
TEST(TextWrapperTest, TimelineInitialisesTheVariableOfItsFieldBelowSwf6) {
  // These tests have no fixture, so the services are loaded and released here. The clip and its
  // text live inside the loop body and are gone before the release at the end.
  LoadTextServices();
  for (const int version : {5, 6}) {
    SCOPED_TRACE(version);
    CSpriteObj clip;
    auto* text = new CTextObj(u"100", &clip);
    text->fontRuns[0].SetFaceName(u"DejaVu Sans");
    text->SetDynamicText();
    text->SetVariableName(CString(u"score"));
    clip.AddChildTail(text);
    CSwf w;
    texttest::StartMovie(w, version);
    clip.WriteDefinition(&w, false, 0);
    // The clip has its character id only after WriteDefinition, so it is read afterwards and used
    // to place the clip and to find it again.
    const int id = clip.GetPlaceInfo().characterId;
    ASSERT_GT(id, 0);
    w.WritePlaceObject(id, nullptr, nullptr, 0, nullptr, 1, false, nullptr, 0, 0);
    w.WriteShowFrame();
    w.WriteEndTag();
    w.AssembleMovie();
    const Bytes bytes = w.GetOutput();
    swftest::CheckProducedSwf(bytes);
    CSwfFile file;
    CDefineSprite* sprite = ReadBack(file, bytes, id);
    ASSERT_NE(sprite, nullptr);
    ASSERT_FALSE(sprite->GetFrames().empty());
    const std::vector<unsigned char> first = Code(sprite->GetFrames()[0]->GetActions());
    using kovrin::test::Avm1Machine;
    using kovrin::test::Avm1Value;
    for (const char* before : {"", "42"}) {
      Avm1Machine m;
      // The field holds "hello" here although the text object was made with "100". An expected
      // "hello" thus shows that the script reads the field when it runs and has no text written
      // into it.
      m.variables["text"] = Avm1Value::String("hello");
      m.variables["..:score"] = Avm1Value::String(before);
      ASSERT_TRUE(m.Run(first)) << m.error;
      // Only an empty variable below SWF 6 takes the field's text. "42" stays in both versions,
      // and in SWF 6 the empty variable stays empty, since this frame has no such initialisation
      // there.
      const std::string expected = version < 6 && std::string(before).empty() ? "hello" : before;
      EXPECT_EQ(m.variables["..:score"].ToString(), expected) << before;
    }
  }
  ReleaseTextServices();
}
