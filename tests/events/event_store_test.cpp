// The stored forms of the events: every kind reads back what it wrote, older
// layouts load into today's fields, and damaged or hostile records end in an
// archive exception without a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actions/events/event_kinds.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "support/archive_bytes.h"
#include "support/memory_archive.h"

namespace {

using kovrin::test::ArchiveBytes;
using kovrin::test::LoadWith;
using kovrin::test::StoreWith;

// Serialize runs on the real class behind the reference, so one helper serves every kind. The
// bytes are the bare record without a class name, and whoever loads them has to supply an object
// of the right kind.
std::vector<BYTE> StoreEvent(CEventObj& e) {
  return StoreWith([&](CArchive& ar) { e.Serialize(ar); });
}

// Fills an object that already exists, so fields set before the load have to be overwritten by it.
// Exceptions from Serialize pass through to the caller, which the tests for damaged and newer
// records depend on.
void LoadEvent(CEventObj& e, const std::vector<BYTE>& bytes) {
  LoadWith(bytes, [&](CArchive& ar) { e.Serialize(ar); });
}

// The movie-object part that every event record starts with, as this
// program writes it for an object without name or children.
std::vector<BYTE> ObjectPart() {
  CDorvoObj o;
  // The qualified call pins the base part, so nothing of a derived class can get into the prefix.
  // The round-trip test also uses the length of this result to find where the event's own bytes
  // start.
  return StoreWith([&](CArchive& ar) { o.CDorvoObj::Serialize(ar); });
}

// An event record: the object part, then the given bytes.
std::vector<BYTE> EventRecord(const ArchiveBytes& tail) {
  // Hand-written tails can start at the event version byte this way and need not know how the
  // object part is laid out.
  std::vector<BYTE> bytes = ObjectPart();
  bytes.insert(bytes.end(), tail.b.begin(), tail.b.end());
  return bytes;
}

// A current CEventObj part (version 9, no flags, "on (" form).
ArchiveBytes CurrentEventPart(DWORD flags = 0) {
  ArchiveBytes b;
  // The order is version, four bytes of flags, the self-form byte, then the mouse-event byte.
  // Derived kinds append their own part, again led by a version byte, straight after these seven
  // bytes.
  b.U8(9).I32(int32_t(flags)).U8(0).U8(1);
  return b;
}

// Both functions return a new object that the caller owns. blank has to make the same class as
// make but in its default state, because a bare record does not say which class wrote it.
struct SStoredKind {
  const char* what;
  std::function<CEventObj*()> make;
  std::function<CEventObj*()> blank;
};

// The setup gets the concrete type and can call setters that CEventObj lacks, while the result is
// already the base pointer that the table's functions return.
template <class T, class F>
CEventObj* Stored(F setup) {
  auto* e = new T;
  setup(*e);
  return e;
}

// Three tests walk this table: the round trip, the lookup by class name and the truncation test. A
// kind added here is covered by all of them. The list is built once, but make and blank create
// fresh objects on each call.
const std::vector<SStoredKind>& StoredKinds() {
  static const std::vector<SStoredKind> kinds = {
      {"mouse",
       [] {
         auto* e = new CEventObj;
         // The key code sits above the nine low condition bits: 13 << 9 is 0x1A00. Conditions and
         // key together show that the whole flags word survives the trip.
         e->SetFlags(kEventPress | kEventDragOver | (13u << 9));
         e->SetOnSelfEvent(true);
         return e;
       },
       [] { return new CEventObj; }},
      {"frame",
       [] {
         return Stored<CEventAtFrame>([](auto& e) {
           e.SetFrame(12, false);
           e.SetAfterPlacedObjectEvents(true, false);
         });
       },
       [] { return new CEventAtFrame; }},
      {"changed", [] { return Stored<CEventChanged>([](auto& e) { e.SetSelfForm(true); }); },
       [] { return new CEventChanged; }},
      {"enterFrame", [] { return Stored<CEventEnterFrame>([](auto& e) { e.SetIncludingFirstFrame(true); }); },
       [] { return new CEventEnterFrame; }},
      {"load", [] { return new CEventLoad; }, [] { return new CEventLoad; }},
      {"init", [] { return new CEventInit; }, [] { return new CEventInit; }},
      {"function",
       [] {
         return Stored<CEventFunction>([](auto& e) {
           e.SetFunctionName(CString(u"go"));
           e.AddArgument(CString(u"a:Number"));
           e.AddArgument(CString(u"b"));
           e.SetRestName(CString(u"more"));
           e.SetReturnType(CString(u"String"));
           e.SetPublic(true);
           e.SetNative(true);
         });
       },
       [] { return new CEventFunction; }},
      {"declaration",
       [] {
         return Stored<CEventDeclaration>([](auto& e) {
           e.SetName(CString(u"n"));
           e.SetType(CString(u"Number"));
           e.SetValue(CString(u"4"));
           e.SetConst(true);
           e.SetStatic(true);
           e.SetPrivate(true);
         });
       },
       [] { return new CEventDeclaration; }},
      {"class",
       [] {
         return Stored<CEventClass>([](auto& e) {
           e.SetQualifiedName(CString(u"a.b.C"));
           e.SetExtends(CString(u"D"));
           e.SetImplements(CString(u"E"));
           e.SetDynamic(true);
           e.SetFinal(true);
           e.SetInternal(true);
         });
       },
       [] { return new CEventClass; }},
      {"comment", [] { return Stored<CEventComment>([](auto& e) { e.SetComment(CString(u"x\ny"), true); }); },
       [] { return new CEventComment; }},
      {"import", [] { return Stored<CEventImport>([](auto& e) { e.SetQualifiedName(CString(u"p.q.R")); }); },
       [] { return new CEventImport; }},
      {"include", [] { return Stored<CEventInclude>([](auto& e) { e.SetFileName(CString(u"lib/a.as")); }); },
       [] { return new CEventInclude; }},
      {"brace", [] { return new CEventBlockBegin; }, [] { return new CEventBlockBegin; }},
      {"closing brace", [] { return new CEventBlockEnd; }, [] { return new CEventBlockEnd; }},
  };
  return kinds;
}

TEST(EventStore, EveryKindReadsBackWhatItWrote) {
  for (const SStoredKind& k : StoredKinds()) {
    SCOPED_TRACE(k.what);
    std::unique_ptr<CEventObj> original(k.make());
    const std::vector<BYTE> bytes = StoreEvent(*original);
    std::unique_ptr<CEventObj> loaded(k.blank());
    // The target starts blank, so a field that Serialize forgets keeps its default and shows up as
    // a difference in the checks below, as long as make gave it another value.
    LoadEvent(*loaded, bytes);
    EXPECT_EQ(loaded->GetHeaderText().ToUtf8(), original->GetHeaderText().ToUtf8());
    EXPECT_EQ(loaded->GetFlags(), original->GetFlags());
    EXPECT_EQ(loaded->IsSelfForm(), original->IsSelfForm());
    EXPECT_EQ(loaded->GetOrderKey(), original->GetOrderKey());
    // Storing again writes the same event record (the object part holds
    // the object's own identity).
    const size_t objectPart = ObjectPart().size();
    // The sizes have to match first, since std::equal runs to the end of again and would otherwise
    // read past the end of bytes.
    const std::vector<BYTE> again = StoreEvent(*loaded);
    ASSERT_EQ(again.size(), bytes.size());
    EXPECT_TRUE(std::equal(again.begin() + long(objectPart), again.end(), bytes.begin() + long(objectPart)));
  }
}

TEST(EventStore, RecordsFindTheirClassByName) {
  std::vector<std::unique_ptr<CEventObj>> originals;
  for (const SStoredKind& k : StoredKinds()) originals.emplace_back(k.make());
  const std::vector<BYTE> bytes = StoreWith([&](CArchive& ar) {
    // Unlike a direct Serialize call, WriteObject records the class along with the object, so the
    // reading side needs no blank of the right kind.
    for (auto& e : originals) ar.WriteObject(e.get());
  });
  LoadWith(bytes, [&](CArchive& ar) {
    for (auto& e : originals) {
      // The base class is named as the expected one, so the archive has to accept any class
      // derived from it. The object read is new and belongs to the test, hence the unique_ptr.
      std::unique_ptr<CObject> read(ar.ReadObject(RUNTIME_CLASS(CEventObj)));
      ASSERT_TRUE(read);
      EXPECT_EQ(read->GetRuntimeClass(), e->GetRuntimeClass()) << e->GetRuntimeClass()->m_lpszClassName;
      EXPECT_EQ(static_cast<CEventObj*>(read.get())->GetHeaderText().ToUtf8(), e->GetHeaderText().ToUtf8());
    }
  });
}

TEST(EventStore, OlderEventLayoutsLoad) {
  // tail is the CEventObj part alone, from its version byte on; EventRecord puts the object part
  // in front. The other fields are what today's getters should answer after the load.
  struct SOld {
    const char* what;
    ArchiveBytes tail;
    DWORD flags;
    bool self;
    bool mouse;
    const char* comment;
    const char* raw;
  };
  // Version 1 shows the bit exchange: 0x84 is stored and 0x104 comes back, while version 7 keeps
  // its 0x80. Versions 2 and 8 have no mouse byte, so a set self form yields no mouse event;
  // version 9 stores both and they may both be true. The body text stands alone in version 4,
  // before the comment in version 5, and fourth of five texts in versions 6 and 7, where the
  // second one is dropped.
  const SOld cases[] = {
      {"version 0", ArchiveBytes().U8(0), 0, false, true, "", ""},
      // 0x80 and 0x100 sat in each other's places before version 7.
      {"version 1", ArchiveBytes().U8(1).I32(0x80 | 0x4), 0x100 | 0x4, false, true, "", ""},
      {"version 2, self form", ArchiveBytes().U8(2).I32(0x100).U8(1), 0x80, true, false, "", ""},
      {"version 4", ArchiveBytes().U8(4).I32(8).U8(0).Str(u"stop();"), 8, false, true, "", "stop();"},
      {"version 5",
       ArchiveBytes().U8(5).I32(8).U8(0).Str(u"play();").Str(u"// c\n").I32(7).I32(9), 8, false, true, "// c\n",
       "play();"},
      {"version 6",
       ArchiveBytes()
           .U8(6)
           .I32(0x180)
           .U8(0)
           .Str(u"// lead\n")
           .Str(u"dropped")
           .Str(u" {\n")
           .Str(u"x = 1;")
           .Str(u"}\n")
           .I32(1)
           .I32(2),
       0x180, false, true, "// lead\n", "x = 1;"},
      {"version 7, no exchange",
       ArchiveBytes().U8(7).I32(0x80).U8(0).Str(u"").Str(u"").Str(u"").Str(u"y();").Str(u"").I32(0).I32(0), 0x80,
       false, true, "", "y();"},
      {"version 8, texts not stored", ArchiveBytes().U8(8).I32(0x80).U8(1), 0x80, true, false, "", ""},
      {"version 9", ArchiveBytes().U8(9).I32(1).U8(1).U8(1), 1, true, true, "", ""},
  };
  for (const SOld& c : cases) {
    SCOPED_TRACE(c.what);
    CEventObj e;
    LoadEvent(e, EventRecord(c.tail));
    EXPECT_EQ(e.GetFlags(), c.flags);
    EXPECT_EQ(e.IsSelfForm(), c.self);
    EXPECT_EQ(e.IsMouseEvent(), c.mouse);
    EXPECT_EQ(e.GetLeadingComment().ToUtf8(), c.comment);
    EXPECT_EQ(e.GetRawBodyText().ToUtf8(), c.raw);
  }
}

TEST(EventStore, OlderKindLayoutsLoad) {
  // A frame event of version 1 ran after the frame's objects; a kind
  // derived from it did not.
  CEventAtFrame frame;
  // The at-frame part of version 1 holds a version byte and the frame, with nothing about the
  // order against placed objects. That answer has to come from the class being loaded.
  LoadEvent(frame, EventRecord(CurrentEventPart().U8(1).I32(-4)));
  EXPECT_TRUE(frame.IsAfterPlacedObjectEvents());
  EXPECT_EQ(frame.GetOrderKey(), 0);  // a negative frame becomes 0

  CEventLoad load;
  // The same version 1 at-frame part, followed by one byte of the load event's own. The base class
  // must not apply its old default to a derived object.
  LoadEvent(load, EventRecord(CurrentEventPart().U8(1).I32(3).U8(1)));
  EXPECT_FALSE(load.IsAfterPlacedObjectEvents());

  CEventEnterFrame enter;
  // The last byte is the only thing this kind adds after the at-frame part. Such a record loads
  // with the first frame included, although a newly made enterFrame event leaves it out.
  LoadEvent(enter, EventRecord(CurrentEventPart().U8(2).I32(0).I32(0).U8(1)));
  EXPECT_TRUE(enter.IsIncludingFirstFrame());

  CEventFunction function;
  // In this layout the return type follows the name directly, and the counted arguments come last.
  // It has no place for modifiers or a rest parameter, so the header shows neither.
  LoadEvent(function, EventRecord(CurrentEventPart()
                                       .U8(2).I32(0).I32(0)  // at-frame part
                                       .U8(2)
                                       .Str(u"f")
                                       .Str(u"Number")
                                       .Count(2)
                                       .Str(u"a")
                                       .Str(u"b")));
  EXPECT_EQ(function.GetHeaderText().ToUtf8(), "function f (a, b) : Number");

  CEventDeclaration declaration;  // version 2: one access byte, which is "internal"
  LoadEvent(declaration, EventRecord(CurrentEventPart()
                                          .U8(2).I32(0).I32(0)
                                          .U8(2)
                                          .U8(0)
                                          .U8(0)
                                          .U8(1)
                                          .U8(0)
                                          .U8(1)
                                          .Str(u"k")
                                          .Str(u"")
                                          .Str(u"2")));
  // The type was stored as an empty string, and a declaration with a name leaves out the empty
  // part instead of showing a placeholder.
  EXPECT_EQ(declaration.GetHeaderText().ToUtf8(), "internal const k = 2");

  CEventClass cls;  // version 2: no implements, no interface flags, dynamic read
  // Package and class name are two separate strings in the record and are joined with a dot for
  // the header.
  LoadEvent(cls, EventRecord(CurrentEventPart()
                                  .U8(2).I32(0).I32(0)
                                  .U8(2)
                                  .Str(u"pk")
                                  .Str(u"C")
                                  .Str(u"B")
                                  .U8(1)));
  EXPECT_EQ(cls.GetHeaderText().ToUtf8(), "dynamic class pk.C extends B");

  CEventComment comment;
  // Text and block form are set beforehand to prove that loading a version 0 part, which carries
  // neither, clears them: what remains is an empty line comment.
  comment.SetComment(CString(u"old"), true);
  LoadEvent(comment, EventRecord(CurrentEventPart().U8(0)));
  EXPECT_EQ(comment.GetHeaderText().ToUtf8(), "//");
}

TEST(EventStore, NewerVersionsAreRefused) {
  CEventObj e;
  // Version 10 is one past the current 9 and the rest has the current shape, so the version alone
  // causes the refusal. It is a CUserException, which keeps a newer file apart from a damaged one.
  EXPECT_THROW(LoadEvent(e, EventRecord(ArchiveBytes().U8(10).I32(0).U8(0).U8(1))), CUserException);
  CEventFunction f;
  // The event part is current here and only the function's own version is too high. Every part
  // therefore has to check its own version byte.
  EXPECT_THROW(LoadEvent(f, EventRecord(CurrentEventPart().U8(2).I32(0).I32(0).U8(5))), CUserException);
}

TEST(EventStore, DamagedRecordsEndInAnException) {
  for (const SStoredKind& k : StoredKinds()) {
    std::unique_ptr<CEventObj> original(k.make());
    const std::vector<BYTE> bytes = StoreEvent(*original);
    // Runs over each proper prefix, from the empty record to the one that lacks a single byte. A
    // loader that took a missing tail for default values would fail here.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      // A load that throws may leave its target half filled, so each cut gets a new one.
      std::unique_ptr<CEventObj> target(k.blank());
      const std::vector<BYTE> part(bytes.begin(), bytes.begin() + long(cut));
      EXPECT_THROW(LoadEvent(*target, part), CArchiveException) << k.what << " cut at " << cut;
    }
  }
  // An argument count beyond what the record holds is refused before
  // anything is allocated for it.
  CEventFunction f;
  // The fields before the count are complete, so loading gets as far as the count. Nothing follows
  // it, so not even one argument could be read.
  EXPECT_THROW(LoadEvent(f, EventRecord(CurrentEventPart()
                                             .U8(2).I32(0).I32(0)
                                             .U8(4)
                                             .U8(0).U8(0).U8(0).U8(0)
                                             .Str(u"f")
                                             .Str(u"")
                                             .Str(u"")
                                             .Count(0x7FFFFFFF))),
               CArchiveException);
}

}  // namespace
