/*
 * Exercises the array, list and map containers through their public calls and pins down the bytes
 * they write to an archive. Most checks copy a container into a std::vector with Items and compare
 * whole contents. Serialization checks capture bytes with StoreWith and feed them to a second
 * container with LoadInto, so the written form and the round trip can be tested separately. Object
 * containers hold plain pointers, so tests that load nodes delete each distinct node themselves.
 */
#include "platform/collections.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "archive_test_classes.h"
#include "platform/file.h"
#include "support/memory_archive.h"

namespace {

using Bytes = std::vector<BYTE>;

// The archive alone decides the direction: LoadInto makes the same Serialize call on an archive
// that reads.
Bytes StoreWith(CObject& o) {
  return kovrin::test::StoreWith([&](CArchive& ar) { o.Serialize(ar); });
}

void LoadInto(const Bytes& b, CObject& o) {
  kovrin::test::LoadWith(b, [&](CArchive& ar) { o.Serialize(ar); });
}

template <class C>
std::vector<typename C::value_type> Items(const C& c) {
  return std::vector<typename C::value_type>(c.begin(), c.end());
}

}  // namespace

TEST(CArrayTest, GrowthInsertionAndRemoval) {
  CArray<int, int> a;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.GetUpperBound(), -1);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(a.Add(i), i);
  EXPECT_EQ(a.GetSize(), 1000);
  a.SetSize(1005, 64);
  EXPECT_EQ(a[1004], 0);  // new elements are zero
  a.SetSize(3);
  EXPECT_EQ(Items(a), (std::vector<int>{0, 1, 2}));
  // Two nines go in at index 1, so the old elements 1 and 2 move to indexes 3 and 4.
  a.InsertAt(1, 9, 2);
  EXPECT_EQ(Items(a), (std::vector<int>{0, 9, 9, 1, 2}));
  // The size is 5 here, so indexes 5 and 6 are filled with zeros before the value 5 lands at index
  // 7.
  a.InsertAt(7, 5);  // past the end: grows with zeros first
  EXPECT_EQ(Items(a), (std::vector<int>{0, 9, 9, 1, 2, 0, 0, 5}));
  a.RemoveAt(1, 4);
  EXPECT_EQ(Items(a), (std::vector<int>{0, 0, 0, 5}));
  a.SetAtGrow(5, 7);
  EXPECT_EQ(Items(a), (std::vector<int>{0, 0, 0, 5, 0, 7}));
  // The result is the index of the first appended element, which equals the old size of 6.
  EXPECT_EQ(a.Append(a), 6);  // appending itself doubles it
  EXPECT_EQ(a.GetSize(), 12);
  CArray<int, int> b;
  b.Copy(a);
  EXPECT_EQ(Items(b), Items(a));
  b.InsertAt(0, &a);
  EXPECT_EQ(b.GetSize(), 24);
  b.RemoveAll();
  EXPECT_EQ(b.GetCount(), 0);
}

// s[0] may refer to storage that Add is about to replace or InsertAt is about to shift, so the
// value has to survive that move. One first element plus 100 added and 100 inserted makes 201.
TEST(CArrayTest, AddingAnElementOfItselfSurvivesGrowth) {
  CStringArray s;
  s.Add(CString("first"));
  for (int i = 0; i < 100; ++i) s.Add(s[0]);
  for (int i = 0; i < 100; ++i) s.InsertAt(1, s[0]);
  for (const CString& x : s) EXPECT_EQ(x, CString("first"));
  EXPECT_EQ(s.GetSize(), 201);
}

TEST(CArrayTest, OutOfRangeAccessThrows) {
  CArray<int, int> a;
  a.Add(1);
  // Indexing through a const reference selects the const operator, so both forms are checked for
  // range errors.
  const auto& ca = a;
  EXPECT_THROW(a[1], CInvalidArgException);
  EXPECT_THROW(ca[-1], CInvalidArgException);
  EXPECT_THROW(a.GetAt(5), CInvalidArgException);
  EXPECT_THROW(a.SetAt(1, 0), CInvalidArgException);
  // Index 0 is valid, but a count of 2 runs past the single element, so the whole range must be
  // checked and not just its start.
  EXPECT_THROW(a.RemoveAt(0, 2), CInvalidArgException);
  EXPECT_THROW(a.SetSize(-1), CInvalidArgException);
  EXPECT_THROW(a.InsertAt(-1, 0), CInvalidArgException);
  EXPECT_EQ(a.GetSize(), 1);
}

TEST(CArrayTest, BoolArraysHoldRealBools) {
  CArray<bool, bool> b;
  b.Add(true);
  b.Add(false);
  b.SetAtGrow(3, true);
  // A plain bool& can bind only to a real bool element; the proxy that std::vector<bool> returns
  // would not compile here.
  bool& r = b.ElementAt(1);
  r = true;
  EXPECT_TRUE(b.GetData()[1]);
  EXPECT_EQ(Items(b), (std::vector<bool>{true, true, false, true}));
}

TEST(CArrayTest, SerializedBytes) {
  struct Case {
    const char* what;
    std::function<Bytes()> store;
    Bytes want;
  };
  const Case cases[] = {
      {"ints", [] { CArray<int, int> a{1, -1}; return StoreWith(a); },
       {0x02, 0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"bools", [] { CArray<bool, bool> a{true, false}; return StoreWith(a); }, {0x02, 0x00, 0x01, 0x00}},
      {"strings", [] { CStringArray a{CString("a"), CString()}; return StoreWith(a); },
       {0x02, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'a', 0x00, 0xFF, 0xFE, 0xFF, 0x00}},
      {"bytes", [] { CByteArray a{1, 2, 3}; return StoreWith(a); }, {0x03, 0x00, 1, 2, 3}},
      {"words", [] { CWordArray a{0x1234}; return StoreWith(a); }, {0x01, 0x00, 0x34, 0x12}},
      {"dwords", [] { CDWordArray a{0x01020304}; return StoreWith(a); }, {0x01, 0x00, 4, 3, 2, 1}},
      {"points", [] { CArray<CPoint> a{CPoint(1, 2)}; return StoreWith(a); }, {0x01, 0x00, 1, 0, 0, 0, 2, 0, 0, 0}},
      {"empty", [] { CArray<double> a; return StoreWith(a); }, {0x00, 0x00}},
  };
  // The rows are literal bytes, so a format change made alike in storing and loading still fails
  // here, though a round trip would pass.
  for (const auto& c : cases) EXPECT_EQ(c.store(), c.want) << c.what;
}

TEST(CArrayTest, SerializeRoundTrips) {
  CArray<int, int> ints;
  for (int i = 0; i < 70000; ++i) ints.Add(i * 3);
  Bytes b = StoreWith(ints);
  // 70000 is 0x11170, too large for the two-byte count, so FF FF comes first and the count follows
  // in four bytes as 70 11 01 00.
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 6), (Bytes{0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}));
  CArray<int, int> back;
  back.Add(99);  // replaced, not appended to
  LoadInto(b, back);
  EXPECT_EQ(Items(back), Items(ints));

  // The three strings cover a surrogate pair, an empty string, and 300 characters, which is more
  // than a one-byte length can express.
  CStringArray strings{CString(u"x\xD83D\xDE00"), CString(), CString(std::u16string(300, u'z'))};
  CStringArray sback;
  LoadInto(StoreWith(strings), sback);
  EXPECT_EQ(Items(sback), Items(strings));

  CArray<bool, bool> bools{true, false, true};
  CArray<bool, bool> bback;
  LoadInto(StoreWith(bools), bback);
  EXPECT_EQ(Items(bback), Items(bools));
}

TEST(CArrayTest, HostileCountsFailWithoutHugeAllocations) {
  // One billion ints announced, two present.
  Bytes ints = {0xFF, 0xFF, 0x00, 0xCA, 0x9A, 0x3B, 1, 0, 0, 0, 2, 0, 0, 0};
  CArray<int, int> a;
  try {
    // Loading has to fail when the data runs out after the second int. Only CArchiveException is
    // caught, so a failure to allocate memory for the announced count would not pass as success.
    LoadInto(ints, a);
    FAIL();
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
  }
  // Strings: each takes at least one byte.
  Bytes strings = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00};
  CStringArray s;
  EXPECT_THROW(LoadInto(strings, s), CArchiveException);
}

TEST(CObArrayTest, ObjectsWithNullAndSharedEntries) {
  CTestNode n(5);
  CObArray a;
  a.Add(&n);
  a.Add(nullptr);
  a.Add(&n);
  Bytes b = StoreWith(a);
  Bytes want = {0x03, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'C', 'T', 'e', 's', 't', 'N', 'o', 'd', 'e',
                5, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00};
  // The second &n is not written out again: the closing 02 00 refers back to the node already
  // stored. That is why entries 0 and 2 load as one pointer.
  EXPECT_EQ(b, want);
  CObArray back;
  LoadInto(b, back);
  ASSERT_EQ(back.GetSize(), 3);
  EXPECT_EQ(back[1], nullptr);
  EXPECT_EQ(back[0], back[2]);
  EXPECT_EQ(static_cast<CTestNode*>(back[0])->value, 5);
  // Entry 2 is the same node, so this single delete frees both; deleting back[2] as well would
  // free it twice.
  delete back[0];

  CTypedPtrArray<CObArray, CTestNode*> typed;
  typed.Add(&n);
  CTestNode* first = typed[0];
  EXPECT_EQ(first, &n);
  EXPECT_EQ(typed.GetAt(0)->value, 5);
}

TEST(CListTest, PositionsStayValidAcrossOtherChanges) {
  CList<int, int> l;
  // pos[i] is the handle of the element with value i, which lets later checks name elements by
  // their original value.
  std::vector<POSITION> pos;
  for (int i = 0; i < 10; ++i) pos.push_back(l.AddTail(i));
  // Remove every odd element; the even positions still work.
  for (int i = 1; i < 10; i += 2) l.RemoveAt(pos[size_t(i)]);
  for (int i = 0; i < 10; i += 2) EXPECT_EQ(l.GetAt(pos[size_t(i)]), i);
  l.InsertBefore(pos[0], -1);
  l.InsertAfter(pos[8], 80);
  l.InsertBefore(nullptr, -2);  // null: the head
  l.InsertAfter(nullptr, 99);   // null: the tail
  l.AddHead(-3);
  EXPECT_EQ(Items(l), (std::vector<int>{-3, -2, -1, 0, 2, 4, 6, 8, 80, 99}));
  EXPECT_EQ(l.GetAt(pos[4]), 4);
  l.SetAt(pos[4], 44);

  // Walk both ways.
  std::vector<int> back;
  // GetPrev returns the element at p and then moves p towards the head; p becomes null after the
  // head, which ends the loop.
  for (POSITION p = l.GetTailPosition(); p;) back.push_back(l.GetPrev(p));
  EXPECT_EQ(back, (std::vector<int>{99, 80, 8, 6, 44, 2, 0, -1, -2, -3}));
  std::vector<int> fwd;
  for (POSITION p = l.GetHeadPosition(); p;) fwd.push_back(l.GetNext(p));
  EXPECT_EQ(fwd.size(), 10u);

  EXPECT_EQ(l.Find(44), pos[4]);
  // A search given a start position begins after it, so the only 44 is not found a second time.
  EXPECT_EQ(l.Find(44, pos[4]), nullptr);
  EXPECT_EQ(l.Find(12345), nullptr);
  // With -3, -2 and -1 in front, the original element 0 now has index 3. Indexes outside 0 to 9
  // give null and do not throw.
  EXPECT_EQ(l.FindIndex(3), pos[0]);
  EXPECT_EQ(l.FindIndex(10), nullptr);
  EXPECT_EQ(l.FindIndex(-1), nullptr);

  EXPECT_EQ(l.RemoveHead(), -3);
  EXPECT_EQ(l.RemoveTail(), 99);
  EXPECT_EQ(l.GetHead(), -2);
  EXPECT_EQ(l.GetTail(), 80);
  EXPECT_EQ(l.GetCount(), 8);
  l.RemoveAll();
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_THROW(l.GetHead(), CInvalidArgException);
  EXPECT_THROW(l.RemoveTail(), CInvalidArgException);
  // GetNext advances its argument, so it needs a variable and not a literal null.
  POSITION none = nullptr;
  EXPECT_THROW(l.GetNext(none), CInvalidArgException);
}

TEST(CListTest, ListsAppendListsAndCopy) {
  CStringList a;
  a.AddTail(CString("b"));
  CStringList b;
  b.AddTail(CString("a"));
  a.AddHead(&b);
  // The append must stop at the tail that existed at the start, or it would chase its own
  // additions. The list a, b becomes a, b, a, b.
  a.AddTail(&a);  // itself
  EXPECT_EQ(Items(a), (std::vector<CString>{CString("a"), CString("b"), CString("a"), CString("b")}));
  CStringList c(a);
  c.RemoveHead();
  EXPECT_EQ(a.GetCount(), 4);
  EXPECT_EQ(c.GetCount(), 3);

  CObList ol, other;
  CTestNode n(1);
  other.AddTail(&n);
  // A CObList is itself a CObject, so &other could also be taken as one element. The count would
  // be 1 either way; only the check on the head tells the two apart.
  ol.AddTail(&other);  // the list overload, not "add one object"
  EXPECT_EQ(ol.GetCount(), 1);
  EXPECT_EQ(ol.GetHead(), &n);
}

TEST(CObListTest, SerializeRoundTripWithReferences) {
  CTestNode a(1), b(2);
  // This link points at a node that is also a list entry, so loading must resolve it to that same
  // node and not make another copy.
  b.other = &a;
  CObList l;
  l.AddTail(&a);
  l.AddTail(&b);
  // The cast picks the overload that adds one object, since a bare null could also mean a list
  // pointer.
  l.AddTail(static_cast<CObject*>(nullptr));
  l.AddTail(&a);
  Bytes bytes = StoreWith(l);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x04, 0x00, 0xFF, 0xFF}));
  CTypedPtrList<CObList, CTestNode*> back;
  LoadInto(bytes, back);
  ASSERT_EQ(back.GetCount(), 4);
  POSITION p = back.GetHeadPosition();
  CTestNode* ra = back.GetNext(p);
  CTestNode* rb = back.GetNext(p);
  EXPECT_EQ(back.GetNext(p), nullptr);
  EXPECT_EQ(back.GetNext(p), ra);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(ra->value, 1);
  EXPECT_EQ(rb->other, ra);
  // The first and last entries share one node and the third is null, so four entries need just two
  // deletes.
  delete ra;
  delete rb;
}

TEST(CObListTest, TruncatedListKeepsWhatWasReadAndLeaksNothing) {
  CTestNode a(1), b(2);
  CObList l;
  l.AddTail(&a);
  l.AddTail(&b);
  Bytes bytes = StoreWith(l);
  bytes.resize(bytes.size() - 2);  // cut into the second object
  CObList back;
  EXPECT_THROW(LoadInto(bytes, back), CArchiveException);
  ASSERT_EQ(back.GetCount(), 1);
  EXPECT_EQ(static_cast<CTestNode*>(back.GetHead())->value, 1);
  delete back.GetHead();
  // The two live nodes are the locals a and b. The loaded first node was deleted above, so the
  // half-read second one must have been destroyed during the failed load.
  EXPECT_EQ(CTestNode::s_live, 2);
}

TEST(CMapTest, LookupInsertRemove) {
  CMap<int, int, CString, const CString&> m;
  EXPECT_FALSE(m.RemoveKey(1));
  CString v;
  EXPECT_FALSE(m.Lookup(1, v));
  // The keys are all multiples of 16, so their low four bits never differ and cannot help to
  // spread the entries.
  for (int i = 0; i < 5000; ++i) m.SetAt(i * 16, CString::FromInt(i));
  EXPECT_EQ(m.GetCount(), 5000);
  EXPECT_TRUE(m.Lookup(16 * 4321, v));
  EXPECT_EQ(v, CString("4321"));
  m[16] = CString("changed");
  EXPECT_EQ(m.PLookup(16)->value, CString("changed"));
  EXPECT_EQ(m.GetCount(), 5000);
  // Indexing a missing key inserts it with an empty value, so the count rises to 5001; Lookup and
  // PLookup do not add entries.
  EXPECT_TRUE(m[-5].IsEmpty());  // added
  EXPECT_EQ(m.GetCount(), 5001);
  EXPECT_TRUE(m.RemoveKey(-5));
  EXPECT_FALSE(m.RemoveKey(-5));
  EXPECT_EQ(m.PLookup(-5), nullptr);
  m.RemoveAll();
  EXPECT_TRUE(m.IsEmpty());
}

TEST(CMapTest, IterationVisitsEachEntryOnceAndAllowsRemoval) {
  CMapStringToPtr m;
  int values[100];
  for (int i = 0; i < 100; ++i) m.SetAt(CString::FromInt(i), &values[i]);
  std::set<int> seen;
  POSITION pos = m.GetStartPosition();
  while (pos) {
    CString key;
    void* value;
    // GetNextAssoc moves pos on before it returns, so the entry it just delivered can be removed
    // without breaking the walk.
    m.GetNextAssoc(pos, key, value);
    // Each value points into the values array, so the subtraction recovers i and shows that key
    // and value belong to the same entry.
    int i = int(static_cast<int*>(value) - values);
    EXPECT_EQ(key, CString::FromInt(i));
    EXPECT_TRUE(seen.insert(i).second);
    if (i % 2) m.RemoveKey(key);  // the entry just returned
  }
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_EQ(m.GetCount(), 50);
  int pairs = 0;
  for (auto* p = m.PGetFirstAssoc(); p; p = m.PGetNextAssoc(p)) ++pairs;
  EXPECT_EQ(pairs, 50);

  CMapPtrToPtr pp;
  pp.SetAt(&values[0], &values[1]);
  void* out = nullptr;
  EXPECT_TRUE(pp.Lookup(&values[0], out));
  EXPECT_EQ(out, &values[1]);
  // Addresses mean nothing in a file.
  CMemFile f;
  CArchive ar(&f, CArchive::store);
  EXPECT_THROW(pp.Serialize(ar), CNotSupportedException);
}

TEST(CMapTest, StringMapSerializeRoundTrip) {
  CMapStringToString m;
  m[CString("key")] = CString("value");
  // With a single entry the bytes do not depend on the map's iteration order, so they can be
  // compared exactly. The larger map below is checked by lookup instead.
  Bytes b = StoreWith(m);
  EXPECT_EQ(b, (Bytes{0x01, 0x00, 0xFF, 0xFE, 0xFF, 0x03, 'k', 0, 'e', 0, 'y', 0,
                      0xFF, 0xFE, 0xFF, 0x05, 'v', 0, 'a', 0, 'l', 0, 'u', 0, 'e', 0}));
  for (int i = 0; i < 300; ++i) m[CString::FromInt(i)] = CString::FromInt(i * i);
  CMapStringToString back;
  LoadInto(StoreWith(m), back);
  EXPECT_EQ(back.GetCount(), m.GetCount());
  for (int i = 0; i < 300; ++i) {
    CString v;
    ASSERT_TRUE(back.Lookup(CString::FromInt(i), v));
    EXPECT_EQ(v, CString::FromInt(i * i));
  }
  CMapStringToString copy(back);
  EXPECT_EQ(copy.GetCount(), back.GetCount());
}
