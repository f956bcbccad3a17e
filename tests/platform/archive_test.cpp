/*
 * Checks the binary format of CArchive byte by byte and the way it refuses damaged input. Most
 * tests write through Store, compare the bytes with a hand-written vector, and read them back
 * through Load; the refusal tests go through LoadCause, which turns an archive exception into its
 * cause. Objects and classes are numbered in one map per archive, so the indexes in the expected
 * bytes depend on the order of the writes before them. The node, leaf and nest classes count their
 * live instances in s_live, which the tests compare with the objects on their own stack to show
 * that a failed load left none behind.
 */
#include "platform/archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "archive_test_classes.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "support/memory_archive.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes Store(const std::function<void(CArchive&)>& write) { return kovrin::test::StoreWith(write); }

void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read) { kovrin::test::LoadWith(bytes, read); }

// Runs `read` over `bytes` and gives the cause of the archive exception it
// raises (-1 when it raises none).
int LoadCause(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
  // Only archive exceptions become a cause; one of another type, such as CUserException, passes
  // through and fails the calling test.
  try {
    Load(bytes, read);
  } catch (const CArchiveException& e) {
    return e.m_cause;
  }
  return -1;
}

// Taking a list of Bytes lets brace lists, Ascii() names and kNodeClass be mixed in one expected
// stream.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes r;
  for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

// Leaves out the terminating zero, since class names in the stream follow their length.
Bytes Ascii(const char* s) { return Bytes(s, s + std::strlen(s)); }

// A new-class record: the tag 0xFFFF, the schema 1, the name length 9 and the nine letters, with
// numbers as little-endian WORDs. An object's own data comes right after it.
const Bytes kNodeClass = Cat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, Ascii("CTestNode")});

}  // namespace

TEST(ArchiveTest, ScalarsAreLittleEndianInTheirWidth) {
  Bytes b = Store([](CArchive& ar) {
    // The casts choose the overload and so the stored width. These lines take 14, 24 and 16 bytes,
    // 54 in all.
    ar << BYTE(0x12) << WORD(0x3456) << DWORD(0x789ABCDE) << LONG(-2) << short(-3) << char('A');
    ar << int(0x01020304) << unsigned(5) << LONGLONG(-1) << ULONGLONG(0x0102030405060708ull);
    ar << 1.5f << 2.25 << true << false << char16_t(0x20AC);
  });
  Bytes want = {0x12, 0x56, 0x34, 0xDE, 0xBC, 0x9A, 0x78, 0xFE, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 'A',
                0x04, 0x03, 0x02, 0x01, 0x05, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0xC0, 0x3F,
                0, 0, 0, 0, 0, 0, 0x02, 0x40, 0x01, 0x00, 0xAC, 0x20};
  EXPECT_EQ(b, want);

  Load(b, [](CArchive& ar) {
    BYTE by; WORD w; DWORD dw; LONG l; short s; char c; int i; unsigned u; LONGLONG ll; ULONGLONG ull;
    float f; double d; bool t, fa; char16_t ch;
    // The stream holds no type marks, so the reads must repeat the types and order of the writes.
    // A wrong width would shift the values after it and leave the buffer short or not empty at the
    // end.
    ar >> by >> w >> dw >> l >> s >> c >> i >> u >> ll >> ull >> f >> d >> t >> fa >> ch;
    EXPECT_EQ(by, 0x12); EXPECT_EQ(w, 0x3456); EXPECT_EQ(dw, 0x789ABCDEu); EXPECT_EQ(l, -2);
    EXPECT_EQ(s, -3); EXPECT_EQ(c, 'A'); EXPECT_EQ(i, 0x01020304); EXPECT_EQ(u, 5u); EXPECT_EQ(ll, -1);
    EXPECT_EQ(ull, 0x0102030405060708ull); EXPECT_EQ(f, 1.5f); EXPECT_EQ(d, 2.25);
    EXPECT_TRUE(t); EXPECT_FALSE(fa); EXPECT_EQ(ch, 0x20AC);
    EXPECT_TRUE(ar.IsBufferEmpty());
  });
}

TEST(ArchiveTest, AnyNonZeroByteReadsAsTrue) {
  Load({0x02, 0x00}, [](CArchive& ar) {
    // The starting values are the opposite of the expected ones, so a read that stored nothing
    // would fail both checks.
    bool a = false, b = true;
    ar >> a >> b;
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
  });
}

TEST(ArchiveTest, CountForms) {
  struct Case { DWORD_PTR count; Bytes bytes; };
  // A count up to 0xFFFE is one WORD. 0xFFFF announces a DWORD, so the count 0xFFFF itself has to
  // take the six-byte form.
  const Case cases[] = {
      {0, {0x00, 0x00}},
      {0x1234, {0x34, 0x12}},
      {0xFFFE, {0xFE, 0xFF}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {0x12345678, {0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}},
  };
  for (const auto& c : cases) {
    Bytes b = Store([&](CArchive& ar) { ar.WriteCount(c.count); });
    EXPECT_EQ(b, c.bytes) << c.count;
    Load(b, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
  }
}

TEST(ArchiveTest, CheckedCountMustFitInTheRemainingData) {
  // 1000 elements of 4 bytes announced, 3 bytes present.
  Bytes b = {0xE8, 0x03, 1, 2, 3};
  EXPECT_EQ(LoadCause(b, [](CArchive& ar) { ar.ReadCountFor(4); }), CArchiveException::endOfFile);
  // Enough data: the count comes back.
  Bytes ok = {0x02, 0x00, 1, 2, 3, 4, 5, 6, 7, 8};
  Load(ok, [](CArchive& ar) { EXPECT_EQ(ar.ReadCountFor(4), 2u); });
  // A DWORD count near 4G with 8-byte elements cannot fit either.
  Bytes huge = {0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF};
  // The escape gives the count 0xFFFFFFFE, and the six bytes are used up by then, so even one
  // element would be too many.
  EXPECT_EQ(LoadCause(huge, [](CArchive& ar) { ar.ReadCountFor(8); }), CArchiveException::endOfFile);
}

TEST(ArchiveTest, StringLengthForms) {
  // The prefix for each length: marker FF FE FF, then BYTE, FF+WORD or FF FF FF+DWORD.
  struct Case { int length; Bytes prefix; };
  // The limits come from the escapes. 254 is the last BYTE length because 0xFF announces a WORD.
  // 65533 is the last WORD length because FF followed by 0xFFFE would be FF FE FF, the UTF-16
  // marker itself, and 0xFFFF announces the DWORD.
  const Case cases[] = {
      {0, {0xFF, 0xFE, 0xFF, 0x00}},
      {1, {0xFF, 0xFE, 0xFF, 0x01}},
      {254, {0xFF, 0xFE, 0xFF, 0xFE}},
      {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
      {65533, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {65535, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    CString s;
    // Cycling letters make a lost or shifted unit visible in the comparison, which a single
    // repeated letter would not.
    for (int i = 0; i < c.length; ++i) s += char16_t(u'a' + i % 26);
    Bytes b = Store([&](CArchive& ar) { ar << s; });
    // The length counts UTF-16 units, not bytes: 70000 units take a 10-byte prefix and 140000
    // bytes.
    ASSERT_EQ(b.size(), c.prefix.size() + 2 * size_t(c.length)) << c.length;
    EXPECT_EQ(Bytes(b.begin(), b.begin() + long(c.prefix.size())), c.prefix) << c.length;
    if (c.length > 0) {
      EXPECT_EQ(b[c.prefix.size()], 'a');
      EXPECT_EQ(b[c.prefix.size() + 1], 0);
    }
    Load(b, [&](CArchive& ar) {
      CString back;
      ar >> back;
      EXPECT_EQ(back, s) << c.length;
    });
  }
}

TEST(ArchiveTest, StringsKeepSurrogatePairsAsUnits) {
  CString s(u"x\xD83D\xDE00");
  // The narrow literal is taken as UTF-8, so C3 A9 becomes the single unit 0x00E9. The pair D83D
  // DE00 counts as two units, which makes the first length 3.
  Bytes b = Store([&](CArchive& ar) { ar << s << u"" << "\xC3\xA9"; });
  Bytes want = {0xFF, 0xFE, 0xFF, 0x03, 'x', 0x00, 0x3D, 0xD8, 0x00, 0xDE,
                0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 0xE9, 0x00};
  EXPECT_EQ(b, want);
  Load(b, [&](CArchive& ar) {
    CString a, e, u;
    ar >> a >> e >> u;
    EXPECT_EQ(a, s);
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_EQ(u, CString(u"\xE9"));
  });
}

TEST(ArchiveTest, OldAnsiStringsAreRead) {
  Bytes longText(300, 'q');
  // Without the FF FE FF marker a length counts single bytes: 0x012C is 300 characters in 300
  // bytes. Each byte is then converted from Windows-1252, so E9 becomes U+00E9.
  Bytes b = Cat({{0x03, 'a', 'b', 0xE9},            // BYTE length
                 {0x00},                            // empty
                 {0xFF, 0x2C, 0x01}, longText,      // FF + WORD length
                 {0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 0x80, 'z'}});  // FF FF FF + DWORD
  Load(b, [](CArchive& ar) {
    CString a, e, l, d;
    ar >> a >> e >> l >> d;
    EXPECT_EQ(a, CString(u"ab\xE9"));
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_EQ(l, CString(std::u16string(300, u'q')));
    EXPECT_EQ(d, CString(u"\x20ACz"));  // 0x80 is the euro sign in Windows-1252
  });
}

TEST(ArchiveTest, StringLongerThanTheDataFailsBeforeAllocating) {
  // Announces 0x7FFFFFF0 and 0xFFFFFFFE UTF-16 units and ends.
  for (BYTE top : {0x7F, 0xFF}) {
    // At two bytes per unit the smaller length still gives a size that fits in 32 bits, while the
    // larger one does not, so both the plain and the overflowing product are tried.
    Bytes b = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, top, 'a', 0};
    EXPECT_EQ(LoadCause(b, [](CArchive& ar) { CString s; ar >> s; }), CArchiveException::endOfFile);
  }
  // The QWORD form of a length.
  Bytes q = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(LoadCause(q, [](CArchive& ar) { CString s; ar >> s; }), CArchiveException::endOfFile);
}

TEST(ArchiveTest, NullObjectAndNewClassAndReferences) {
  CTestNode a(7), b(9);
  a.other = &a;  // refers to itself: written as a back-reference
  b.other = &a;
  Bytes bytes = Store([&](CArchive& ar) {
    ar.WriteObject(nullptr);
    ar << &a << &b << &a;
  });
  // Classes and objects share one numbering from 1, and 0 is null. A tag with its high bit set
  // starts a new object of a known class, so 0x8001 is another CTestNode; without that bit it
  // refers to an object already stored. The object gets its index before its data is written,
  // which is how the first node can name itself as 2.
  Bytes want = Cat({{0x00, 0x00},                                   // null
                    kNodeClass, {0x07, 0, 0, 0}, {0x02, 0x00},      // class 1, object 2, self
                    {0x01, 0x80}, {0x09, 0, 0, 0}, {0x02, 0x00},    // class ref, object 3
                    {0x02, 0x00}});                                  // a again
  EXPECT_EQ(bytes, want);

  Load(bytes, [](CArchive& ar) {
    CTestNode *n = nullptr, *ra = nullptr, *rb = nullptr, *ra2 = nullptr;
    n = static_cast<CTestNode*>(ar.ReadObject(nullptr));
    ar >> ra >> rb >> ra2;
    EXPECT_EQ(n, nullptr);
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(ra->value, 7);
    EXPECT_EQ(ra->other, ra);
    EXPECT_EQ(rb->value, 9);
    EXPECT_EQ(rb->other, ra);
    EXPECT_EQ(ra2, ra);
    // Two objects were made for four stored pointers: ra2 and both `other` members point at ra, so
    // it is deleted once.
    delete ra;
    delete rb;
  });
  EXPECT_EQ(CTestNode::s_live, 2);
}

TEST(ArchiveTest, SchemaHandling) {
  // The versionable flag is not stored: only the low WORD is.
  CTestVersioned v;
  v.payload = 0x5A;
  Bytes b = Store([&](CArchive& ar) { ar << &v; });
  Bytes want = Cat({{0xFF, 0xFF, 0x03, 0x00, 0x0E, 0x00}, Ascii("CTestVersioned"), {0x5A}});
  EXPECT_EQ(b, want);

  // An older schema reaches Serialize of a versionable class.
  Bytes older = b;
  // Bytes 0 and 1 are the new-class tag, so byte 2 is the low byte of the schema: 3 becomes 2.
  older[2] = 0x02;
  Load(older, [](CArchive& ar) {
    CTestVersioned* p = nullptr;
    ar >> p;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->loadedSchema, 2u);
    EXPECT_EQ(p->payload, 0x5A);
    delete p;
  });

  // A non-versionable class stored with another schema is refused.
  Bytes node = Cat({kNodeClass, {1, 0, 0, 0}, {0, 0}});
  // The value and the null reference after the class record are complete, so the changed schema is
  // the only thing to refuse.
  node[2] = 0x02;
  EXPECT_EQ(LoadCause(node, [](CArchive& ar) { ar.ReadObject(nullptr); }), CArchiveException::badSchema);
  EXPECT_EQ(CTestNode::s_live, 0);
}

TEST(ArchiveTest, SerializeClassWritesAndReadsClassTags) {
  Bytes b = Store([](CArchive& ar) {
    ar.SerializeClass(RUNTIME_CLASS(CTestVersioned));
    ar.SerializeClass(RUNTIME_CLASS(CTestVersioned));
  });
  Bytes want = Cat({{0xFF, 0xFF, 0x03, 0x00, 0x0E, 0x00}, Ascii("CTestVersioned"), {0x01, 0x80}});
  EXPECT_EQ(b, want);
  Load(b, [](CArchive& ar) {
    EXPECT_EQ(ar.ReadClass(), RUNTIME_CLASS(CTestVersioned));
    EXPECT_EQ(ar.GetObjectSchema(), 3u);
    EXPECT_EQ(ar.GetObjectSchema(), UINT(-1));  // reading it resets it
    UINT schema = 0;
    // Requiring CObject admits a class derived from it. This second tag is only 0x8001 and holds
    // no schema, yet the schema must still come back as 3.
    EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(CObject), &schema), RUNTIME_CLASS(CTestVersioned));
    EXPECT_EQ(schema, 3u);
  });
}

TEST(ArchiveTest, BigIndexForms) {
  // Class CTestLeaf takes index 1, the leaves 2 .. 0x7FFF; then class
  // CTestNode takes 0x8000 and its objects 0x8001 and 0x8002.
  const int kLeaves = 0x7FFE;
  std::vector<CTestLeaf> leaves(kLeaves);
  CTestNode n1(1), n2(2);
  Bytes b = Store([&](CArchive& ar) {
    for (auto& l : leaves) ar << &l;
    // leaves[i] has the index i + 2, since the class holds 1 and null holds 0.
    ar << &leaves[0x7FFC];  // index 0x7FFE: still a WORD
    ar << &leaves[0x7FFD];  // index 0x7FFF: the big form
    ar << &n1 << &n2;       // class 0x8000 is referred to in the big form
    ar << &n2;
  });
  // The first leaf costs the class record, 6 bytes and 9 letters; each later one is only its
  // two-byte tag, because a leaf stores no data.
  const size_t leafBytes = 6 + 9 + 2 * (kLeaves - 1);
  ASSERT_GT(b.size(), leafBytes);
  Bytes tail(b.begin() + long(leafBytes), b.end());
  // The WORD 0x7FFF is the escape to a DWORD, so index 0x7FFF can no longer be written short. In
  // the DWORD the class flag moves to bit 31: class 0x8000 becomes 0x80008000, stored as 00 80 00
  // 80.
  Bytes want = Cat({{0xFE, 0x7F},
                    {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00},
                    kNodeClass, {1, 0, 0, 0}, {0, 0},
                    {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80}, {2, 0, 0, 0}, {0, 0},
                    {0xFF, 0x7F, 0x02, 0x80, 0x00, 0x00}});
  EXPECT_EQ(tail, want);

  Load(b, [&](CArchive& ar) {
    std::vector<CTestLeaf*> read(kLeaves);
    // The leaves must be read first, because the map has to grow to the same indexes before the
    // big references mean anything.
    for (auto& p : read) ar >> p;
    CTestLeaf *x = nullptr, *y = nullptr;
    CTestNode *r1 = nullptr, *r2 = nullptr, *r2again = nullptr;
    ar >> x >> y >> r1 >> r2 >> r2again;
    EXPECT_EQ(x, read[0x7FFC]);
    EXPECT_EQ(y, read[0x7FFD]);
    ASSERT_NE(r1, nullptr);
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(r1->value, 1);
    EXPECT_EQ(r2->value, 2);
    EXPECT_EQ(r2again, r2);
    for (auto* p : read) delete p;
    delete r1;
    delete r2;
  });
  EXPECT_EQ(CTestLeaf::s_live, kLeaves);
}

TEST(ArchiveTest, MapObjectGivesIndexesWithoutData) {
  CTestNode root(1), child(2);
  child.other = &root;
  Bytes b = Store([&](CArchive& ar) {
    ar.MapObject(&root);  // index 1
    ar << &child;         // class 2, object 3, its reference to root: 1
  });
  EXPECT_EQ(b, Cat({kNodeClass, {2, 0, 0, 0}, {0x01, 0x00}}));
  Load(b, [&](CArchive& ar) {
    CTestNode mine(5);
    // Mapping writes and reads no bytes, so the loading side must map its own object at the same
    // point. Index 1 then resolves to `mine`, whatever its value.
    ar.MapObject(&mine);
    CTestNode* c = nullptr;
    ar >> c;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->other, &mine);
    delete c;
  });
}

TEST(ArchiveTest, HostileObjectStreamsRaiseTheRightCause) {
  struct Case { const char* what; Bytes bytes; int cause; };
  // The short indexes are WORDs with the class flag in bit 15, so 0x8005 is class 5 and 0x8000
  // class 0. The big ones follow 0x7FFF: 0x00010000 is an object, and 0x80000009 is class 9.
  const Case cases[] = {
      {"unknown class", Cat({{0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}, Ascii("CNope")}), CArchiveException::badClass},
      {"class name too long", Cat({{0xFF, 0xFF, 0x01, 0x00, 0x40, 0x00}, Bytes(64, 'C')}), CArchiveException::badClass},
      {"zero in class name", Cat({{0xFF, 0xFF, 0x01, 0x00, 0x03, 0x00}, {'C', 0, 'x'}}), CArchiveException::badClass},
      {"class not serializable", Cat({{0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0x00}, Ascii("CFile")}), CArchiveException::badClass},
      {"abstract base", Cat({{0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00}, Ascii("CObject")}), CArchiveException::badClass},
      {"object index not stored", {0x05, 0x00}, CArchiveException::badIndex},
      {"class index not stored", {0x05, 0x80}, CArchiveException::badIndex},
      {"class index zero", {0x00, 0x80}, CArchiveException::badIndex},
      {"big object index not stored", {0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}, CArchiveException::badIndex},
      {"big class index not stored", {0xFF, 0x7F, 0x09, 0x00, 0x00, 0x80}, CArchiveException::badIndex},
      // Object 1 names the class entry, and class 2 names the object entry.
      {"object index of a class", Cat({kNodeClass, {1, 0, 0, 0}, {0x01, 0x00}}), CArchiveException::badIndex},
      {"class index of an object",
       Cat({kNodeClass, {1, 0, 0, 0}, {0, 0}, {0x02, 0x80}}), CArchiveException::badIndex},
      {"truncated class record", {0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'C', 'T'}, CArchiveException::endOfFile},
      {"truncated tag", {0xFF}, CArchiveException::endOfFile},
      {"empty", {}, CArchiveException::endOfFile},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoadCause(c.bytes,
                        [](CArchive& ar) {
                          // The harmless ones read a second object, as the
                          // index cases need.
                          CObject* a = ar.ReadObject(nullptr);
                          // When the second read throws, the first object is already complete and
                          // belongs to this lambda, so it is deleted before the exception goes on.
                          CObject* b = nullptr;
                          try {
                            b = ar.ReadObject(nullptr);
                          } catch (...) {
                            delete a;
                            throw;
                          }
                          // The second tag may refer back to the first object, which must not be
                          // deleted twice.
                          if (b != a) delete b;
                          delete a;
                        }),
              c.cause)
        << c.what;
  }
  // In the row where an object names the class entry, the node is created before its reference
  // fails, so zero here means the archive deleted it.
  EXPECT_EQ(CTestNode::s_live, 0);
}

TEST(ArchiveTest, ObjectOfAnUnexpectedClassIsRefused) {
  CTestNode n(3);
  CTestDerivedNode d;
  Bytes b = Store([&](CArchive& ar) { ar << &n << &n << &d; });
  // Each attempt gets its own archive over the same bytes, because a refused read leaves the
  // earlier one partway through an object.
  Load(b, [](CArchive& ar) {
    // A new object of the wrong class.
    try {
      ar.ReadObject(RUNTIME_CLASS(CTestLeaf));
      FAIL();
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
  });
  Load(b, [](CArchive& ar) {
    CTestNode* first = nullptr;
    ar >> first;
    // A back-reference to an object of the wrong class.
    EXPECT_THROW(ar.ReadObject(RUNTIME_CLASS(CTestDerivedNode)), CArchiveException);
    // The refused back-reference did not delete the object, which still belongs to the caller.
    delete first;
  });
  Load(b, [](CArchive& ar) {
    CTestNode *first = nullptr, *again = nullptr, *derived = nullptr;
    ar >> first >> again >> derived;  // a derived class is a CTestNode
    EXPECT_EQ(again, first);
    ASSERT_NE(derived, nullptr);
    EXPECT_TRUE(derived->IsKindOf(RUNTIME_CLASS(CTestDerivedNode)));
    delete first;
    delete derived;
  });
  EXPECT_EQ(CTestNode::s_live, 2);
}

TEST(ArchiveTest, EveryTruncationRaisesEndOfFileAndLeaksNothing) {
  CTestNode a(1), b(2);
  b.other = &a;
  CString text(u"text \xD83D\xDE00");
  Bytes full = Store([&](CArchive& ar) {
    ar << &a << &b << text;
    // 70000 needs the DWORD form, so some of the cuts fall inside the escape and some inside the
    // number.
    ar.WriteCount(70000);
    ar << 1.25;
  });
  auto readAll = [&](CArchive& ar) {
    CTestNode *ra = nullptr, *rb = nullptr;
    try {
      ar >> ra >> rb;
      CString s;
      ar >> s;
      EXPECT_EQ(s, text);
      EXPECT_EQ(ar.ReadCount(), 70000u);
      double d;
      ar >> d;
    } catch (...) {
      // ra and rb start as null, so this is right whether the failure came before the first
      // object, between the two or after both.
      delete ra;
      delete rb;
      throw;
    }
    delete ra;
    delete rb;
  };
  // The whole stream must load first; otherwise the failures below could come from the reader and
  // not from the cut.
  Load(full, readAll);
  for (size_t n = 0; n < full.size(); ++n) {
    Bytes part(full.begin(), full.begin() + long(n));
    // The double comes last and needs its eight bytes, so even a cut of one byte is noticed. No
    // cut may show up as a bad class or a bad index.
    EXPECT_EQ(LoadCause(part, readAll), CArchiveException::endOfFile) << n;
  }
  EXPECT_EQ(CTestNode::s_live, 2);
}

namespace {

// Reads an int, then fails: the archive must delete it.
class CTestFailing : public CObject {
  // Gives the class the runtime information and the factory by which ReadObject creates it from
  // its stored name; the factory needs the default constructor.
  DECLARE_SERIAL(CTestFailing)
 public:
  CTestFailing() { ++s_live; }
  ~CTestFailing() override { --s_live; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << 1 << child;
    } else {
      int v;
      ar >> v;
      CTestNode* c = nullptr;
      ar >> c;  // read, then fail before taking ownership
      delete c;
      // Raises CUserException and not an archive exception, so the archive's cleaning up is tested
      // with a failure that is not its own.
      AfxThrowUserException();
    }
  }
  CTestNode* child = nullptr;
  static int s_live;
};
int CTestFailing::s_live = 0;
IMPLEMENT_SERIAL(CTestFailing, CObject, 1)

}  // namespace

TEST(ArchiveTest, ObjectWhoseLoadFailsIsDeletedAndCannotBeReferredTo) {
  CTestFailing f;
  CTestNode inner(4);
  f.child = &inner;
  Bytes b = Store([&](CArchive& ar) {
    // The class CTestFailing takes index 1, f 2, CTestNode 3 and inner 4, so the later writes are
    // only the tags 2 and 4.
    ar << &f << &f;    // the failed object again
    ar << &inner;      // an object read inside it
  });
  Load(b, [](CArchive& ar) {
    // Serialize throws after reading all its data, so the stream stands exactly at the next tag
    // and the reads below can go on. They must find the indexes 2 and 4 refused: both objects are
    // deleted, and handing either out would give a dangling pointer.
    EXPECT_THROW(ar.ReadObject(nullptr), CUserException);
    EXPECT_EQ(CTestFailing::s_live, 1);  // only the one on this test's stack
    try {
      ar.ReadObject(nullptr);
      FAIL();
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
    }
    try {
      ar.ReadObject(nullptr);
      FAIL();
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
    }
  });
  EXPECT_EQ(CTestNode::s_live, 1);
}

TEST(ArchiveTest, NestingDepthIsLimited) {
  // A chain of nested objects, deeper than allowed.
  auto chain = [](int depth) {
    Bytes b = Cat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, Ascii("CTestNest")});
    // Each 0x8001 is one more object of class 1, nested in the one before it, and the null at the
    // end closes the innermost. Depth 3 is the class record, two such tags and 00 00.
    for (int i = 1; i < depth; ++i) b.insert(b.end(), {0x01, 0x80});
    b.insert(b.end(), {0x00, 0x00});
    return b;
  };
  auto read = [](CArchive& ar) {
    CTestNest* top = nullptr;
    ar >> top;
    delete top;
  };
  Load(chain(100), read);
  // One level past the limit is enough to be refused. The objects made on the way down never reach
  // `top`, so the archive has to delete them for the live count to be zero.
  EXPECT_EQ(LoadCause(chain(CArchive::kDefaultMaxObjectDepth + 1), read), CArchiveException::genericException);
  EXPECT_EQ(CTestNest::s_live, 0);
  Bytes b = chain(50);
  Load(b, [&](CArchive& ar) {
    // The limit belongs to the archive and is set before reading: 50 levels fit the default but
    // not 10.
    ar.SetMaxObjectDepth(10);
    EXPECT_THROW(read(ar), CArchiveException);
  });
  EXPECT_EQ(CTestNest::s_live, 0);
}

TEST(ArchiveTest, MapCountIsCapped) {
  std::vector<CTestLeaf> leaves(20);
  Bytes b = Store([&](CArchive& ar) {
    for (auto& l : leaves) ar << &l;
  });
  Load(b, [](CArchive& ar) {
    ar.SetMaxMapCount(10);
    std::vector<CTestLeaf*> got;
    try {
      for (int i = 0; i < 20; ++i) got.push_back(static_cast<CTestLeaf*>(ar.ReadObject(nullptr)));
      // ADD_FAILURE, unlike FAIL, does not return from the lambda, so the objects collected so far
      // are still deleted below.
      ADD_FAILURE();
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
    }
    EXPECT_EQ(got.size(), 8u);  // index 0 is null, 1 the class, 2..9 the objects
    for (auto* p : got) delete p;
  });
  EXPECT_EQ(CTestLeaf::s_live, 20);
}

TEST(ArchiveTest, DirectionIsEnforced) {
  CMemFile f;
  CArchive out(&f, CArchive::store);
  try {
    int v;
    out >> v;
    FAIL();
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
  }
  // The storing archive is closed before the file is rewound, so the two archives do not use the
  // file at the same time.
  out.Close();
  f.SeekToBegin();
  CArchive in(&f, CArchive::load);
  try {
    in << 1;
    FAIL();
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
  }
  try {
    // Even a null object, which would be only a zero tag, is refused while loading.
    in.WriteObject(nullptr);
    FAIL();
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
  }
}

TEST(ArchiveTest, GetFileSyncsThePositionForSeeking) {
  // A first byte that may be data or a marker: read it, and step back.
  Bytes data = {0x07, 0x08, 0x09, 0x0A};
  auto check = [](CArchive& ar) {
    BYTE b;
    ar >> b;
    EXPECT_EQ(b, 0x07);
    // The archive may have read ahead, but GetFile must leave the file just after the byte
    // consumed: position 1, not 4. Only then does the relative seek below land on byte 0, where
    // the WORD 07 08 reads as 0x0807.
    EXPECT_EQ(ar.GetFile()->GetPosition(), 1u);
    ar.GetFile()->Seek(-1, CFile::current);
    WORD w;
    ar >> w;
    EXPECT_EQ(w, 0x0807);
    // Flush on a loading archive likewise brings the file to the point reached, here 2. That
    // position is kept, one more byte is read, and seeking back must make 09 0A readable as
    // 0x0A09.
    ar.Flush();
    ULONGLONG pos = ar.GetFile()->GetPosition();
    EXPECT_EQ(pos, 2u);
    ar >> b;
    ar.GetFile()->Seek(LONGLONG(pos), CFile::begin);
    ar >> w;
    EXPECT_EQ(w, 0x0A09);
    EXPECT_TRUE(ar.IsBufferEmpty());
  };
  Load(data, check);

  // mkstemp writes the chosen name over the X's, so the path has to be a writable array.
  char path[] = "/tmp/kovrin_archive_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, data.data(), data.size()), ssize_t(data.size()));
  close(fd);
  {
    CFile f(CString(path), CFile::modeRead);
    // Declared after the file, so the archive is destroyed first, while the file is still open.
    CArchive ar(&f, CArchive::load);
    EXPECT_EQ(ar.m_strFileName, CString(path));
    check(ar);
  }
  std::remove(path);
}

TEST(ArchiveTest, LargeDataThroughADiskFile) {
  char path[] = "/tmp/kovrin_archive_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  Bytes blob(100000);
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = BYTE(i * 7);
  CString big(std::u16string(40000, u'\x4E2D'));
  {
    CFile f(CString(path), CFile::modeCreate | CFile::modeWrite);
    // With a buffer of 512 bytes, the 4000 bytes of integers, the blob and the 80000 bytes of text
    // each span many refills.
    CArchive ar(&f, CArchive::store, 512);
    for (int i = 0; i < 1000; ++i) ar << i;
    ar.Write(blob.data(), UINT(blob.size()));
    ar << big;
    // Closing sends what is still buffered to the file, which must be complete before it is opened
    // again for reading.
    ar.Close();
  }
  {
    CFile f(CString(path), CFile::modeRead);
    CArchive ar(&f, CArchive::load, 512);
    for (int i = 0; i < 1000; ++i) {
      int v;
      ar >> v;
      ASSERT_EQ(v, i);
    }
    Bytes back(blob.size());
    ar.Read(back.data(), UINT(back.size()));
    EXPECT_EQ(back, blob);
    // What is left here is the string: a 6-byte prefix and 80000 bytes, since 40000 units still
    // fit the WORD form.
    EXPECT_GT(ar.GetBytesRemaining(), 0u);
    CString s;
    ar >> s;
    EXPECT_EQ(s, big);
    EXPECT_EQ(ar.GetBytesRemaining(), 0u);
    EXPECT_TRUE(ar.IsBufferEmpty());
    BYTE extra;
    EXPECT_THROW(ar >> extra, CArchiveException);
  }
  std::remove(path);
}

TEST(ArchiveTest, UnknownLengthStreamsStillFailCheaply) {
  // Over a pipe the remaining length is unknown: a lying string length must
  // fail when the data ends, without a 8 GB allocation first.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Bytes b = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'a', 0, 'b', 0};
  ASSERT_EQ(write(fds[1], b.data(), b.size()), ssize_t(b.size()));
  // With the writing end closed, the reader meets the end of the data after 14 bytes; left open,
  // the read would wait for more.
  close(fds[1]);
  {
    CFile f(fds[0]);
    CArchive ar(&f, CArchive::load);
    // All 64 bits set stands for an unknown length, so the length check before a read cannot
    // refuse the string here.
    EXPECT_EQ(ar.GetBytesRemaining(), ~ULONGLONG(0));
    CString s;
    try {
      ar >> s;
      FAIL();
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
  }
  close(fds[0]);
}

TEST(ArchiveTest, GeometryTypesAsLongs) {
  Bytes b = Store([](CArchive& ar) { ar << CPoint(1, -1) << CSize(2, 3) << CRect(4, 5, 6, 7); });
  // Eight values of four bytes each: two for the point, two for the size and four for the
  // rectangle.
  ASSERT_EQ(b.size(), 32u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  Load(b, [](CArchive& ar) {
    CPoint p; CSize s; CRect r;
    ar >> p >> s >> r;
    EXPECT_EQ(p, CPoint(1, -1));
    EXPECT_EQ(s, CSize(2, 3));
    EXPECT_EQ(r, CRect(4, 5, 6, 7));
  });
}

TEST(ArchiveTest, ClosedArchiveRefusesWork) {
  CMemFile f;
  CArchive ar(&f, CArchive::store);
  ar << 1;
  ar.Close();
  // The four bytes of the integer have reached the file by the time Close returns. Afterwards the
  // archive no longer gives out the file, and the refused write adds nothing to it.
  EXPECT_EQ(f.GetLength(), 4u);
  EXPECT_THROW(ar << 2, CArchiveException);
  EXPECT_EQ(ar.GetFile(), nullptr);
}
