// CPointerList<BASE, TYPE>: a typed doubly-linked list of pointers with the
// list interface of the framework: POSITION values name nodes and stay valid
// while their node is in the list, whatever else is added or removed. BASE
// names the framework list it stands for (CObList for objects, CPtrList for
// plain pointers); the stored form of an object list is written by its owner.
#pragma once

#include <cstddef>
#include <utility>

#include "platform/types.h"

class CObList;
class CPtrList;

template <class BASE, class TYPE>
class CPointerList {
 public:
  CPointerList() = default;
  CPointerList(const CPointerList& o) { AddTail(o); }
  CPointerList& operator=(const CPointerList& o) {
    if (this != &o) {
      RemoveAll();
      AddTail(o);
    }
    return *this;
  }
  CPointerList(CPointerList&& o) noexcept { Swap(o); }
  CPointerList& operator=(CPointerList&& o) noexcept {
    if (this != &o) {
      RemoveAll();
      Swap(o);
    }
    return *this;
  }
  ~CPointerList() { RemoveAll(); }

  INT_PTR GetCount() const { return m_count; }
  INT_PTR GetSize() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }

  TYPE& GetHead() { return m_head->data; }
  TYPE GetHead() const { return m_head->data; }
  TYPE& GetTail() { return m_tail->data; }
  TYPE GetTail() const { return m_tail->data; }
  POSITION GetHeadPosition() const { return ToPos(m_head); }
  POSITION GetTailPosition() const { return ToPos(m_tail); }

  // The element at `pos`; `pos` moves to the next (previous) node, or null.
  TYPE& GetNext(POSITION& pos) {
    Node* n = ToNode(pos);
    pos = ToPos(n->next);
    return n->data;
  }
  TYPE GetNext(POSITION& pos) const {
    Node* n = ToNode(pos);
    pos = ToPos(n->next);
    return n->data;
  }
  TYPE& GetPrev(POSITION& pos) {
    Node* n = ToNode(pos);
    pos = ToPos(n->prev);
    return n->data;
  }
  TYPE GetPrev(POSITION& pos) const {
    Node* n = ToNode(pos);
    pos = ToPos(n->prev);
    return n->data;
  }
  TYPE& GetAt(POSITION pos) { return ToNode(pos)->data; }
  TYPE GetAt(POSITION pos) const { return ToNode(pos)->data; }
  void SetAt(POSITION pos, TYPE v) { ToNode(pos)->data = v; }
  // The node after (before) `pos`, or null.
  static POSITION Next(POSITION pos) { return pos ? ToPos(ToNode(pos)->next) : nullptr; }
  static POSITION Prev(POSITION pos) { return pos ? ToPos(ToNode(pos)->prev) : nullptr; }

  POSITION AddHead(TYPE v) { return InsertBefore(GetHeadPosition(), v); }
  POSITION AddTail(TYPE v) { return InsertAfter(GetTailPosition(), v); }
  void AddTail(const CPointerList& o) {
    for (Node* n = o.m_head; n; n = n->next) AddTail(n->data);
  }
  // Before a null position: at the head.
  POSITION InsertBefore(POSITION pos, TYPE v) {
    Node* at = ToNode(pos);
    Node* n = new Node{nullptr, nullptr, v};
    if (!at) at = m_head;
    if (!at) {
      m_head = m_tail = n;
    } else {
      n->next = at;
      n->prev = at->prev;
      if (at->prev) {
        at->prev->next = n;
      } else {
        m_head = n;
      }
      at->prev = n;
    }
    ++m_count;
    return ToPos(n);
  }
  // After a null position: at the tail.
  POSITION InsertAfter(POSITION pos, TYPE v) {
    Node* at = ToNode(pos);
    Node* n = new Node{nullptr, nullptr, v};
    if (!at) at = m_tail;
    if (!at) {
      m_head = m_tail = n;
    } else {
      n->prev = at;
      n->next = at->next;
      if (at->next) {
        at->next->prev = n;
      } else {
        m_tail = n;
      }
      at->next = n;
    }
    ++m_count;
    return ToPos(n);
  }

  void RemoveAt(POSITION pos) {
    Node* n = ToNode(pos);
    if (!n) return;
    if (n->prev) {
      n->prev->next = n->next;
    } else {
      m_head = n->next;
    }
    if (n->next) {
      n->next->prev = n->prev;
    } else {
      m_tail = n->prev;
    }
    delete n;
    --m_count;
  }
  TYPE RemoveHead() {
    TYPE v = m_head->data;
    RemoveAt(GetHeadPosition());
    return v;
  }
  TYPE RemoveTail() {
    TYPE v = m_tail->data;
    RemoveAt(GetTailPosition());
    return v;
  }
  void RemoveAll() {
    Node* n = m_head;
    while (n) {
      Node* next = n->next;
      delete n;
      n = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
  }

  // The first node holding `v` after `startAfter` (from the head when null).
  POSITION Find(TYPE v, POSITION startAfter = nullptr) const {
    Node* n = startAfter ? ToNode(startAfter)->next : m_head;
    for (; n; n = n->next) {
      if (n->data == v) return ToPos(n);
    }
    return nullptr;
  }
  // The node of the n-th element (0 = head), or null.
  POSITION FindIndex(INT_PTR index) const {
    if (index < 0 || index >= m_count) return nullptr;
    Node* n = m_head;
    while (index-- > 0) n = n->next;
    return ToPos(n);
  }

  void Swap(CPointerList& o) noexcept {
    std::swap(m_head, o.m_head);
    std::swap(m_tail, o.m_tail);
    std::swap(m_count, o.m_count);
  }

 private:
  struct Node {
    Node* next;
    Node* prev;
    TYPE data;
  };
  static Node* ToNode(POSITION p) { return reinterpret_cast<Node*>(p); }
  static POSITION ToPos(Node* n) { return reinterpret_cast<POSITION>(n); }

  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  INT_PTR m_count = 0;
};

// A list of positions of another list (the selection of a movie object).
using CPosList = CPointerList<CPtrList, POSITION>;
