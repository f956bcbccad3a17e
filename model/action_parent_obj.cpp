/*
 * Finds actions by their character offsets in the script text and steps from one statement to the
 * next or previous one. A single recursive walk over the child actions gathers candidates for a
 * position, and the lookups differ only in which candidate they prefer. The navigation methods
 * combine those lookups with a flat list of the actions, parents before children, and with the
 * event's body text when lines matter. All of this relies on the children standing in script order
 * and on offsets that match the current text.
 */
#include "model/action_parent_obj.h"

#include <algorithm>
#include <climits>
#include <string>

#include "model/action_obj.h"
#include "model/event_obj.h"

namespace {

CActionObj* FirstChildAction(CDorvoObj& parent) {
  const CDorvoObjList& children = parent.GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;) {
    if (auto* a = dynamic_cast<CActionObj*>(children.GetNext(p))) return a;
  }
  return nullptr;
}

// The padded body text of an event: index i is a space before the body's
// first offset, else the body's character; no copy is made.
struct SPaddedBody {
  // Borrowed: the string has to outlive this view. With begin 5 and the body "ab", Length is 7,
  // At(4) is a space and At(5) is 'a'. At does not check its index, so callers keep it within 0 to
  // Length - 1.
  const std::u16string* body = nullptr;
  int begin = 0;
  int Length() const { return begin + int(body->size()); }
  char16_t At(int i) const { return i < begin ? u' ' : (*body)[size_t(i - begin)]; }
};

}  // namespace

// ---------------------------------------------------------------------------
// Lookups by offset

bool CActionParentObj::WalkActionsAtPosition(int pos, SActionsAtPosition& r, bool acceptBlockLine) {
  // The same result record is passed down the recursion, so nested actions refine what their
  // ancestors found. An action is examined before its children.
  const CDorvoObjList& children = GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;) {
    auto* x = dynamic_cast<CActionObj*>(children.GetNext(p));
    if (!x) continue;
    const int s = x->GetStatementStart();
    // The first action visited is taken even when it begins after the position, so this candidate
    // is null only when there are no actions at all.
    if (!r.before || pos >= s) r.before = x;
    if (!r.after && s >= pos) r.after = x;
    bool tryNearest = false;
    if (pos < s) {
      // In a gap the following action becomes the nearest one, unless an earlier extent claimed
      // the position. With statements 10..14 and 20..24, position 17 gives the second.
      if (!r.nearest) {
        r.nearest = x;
      } else {
        tryNearest = true;
      }
    } else {
      // The end counts as inside, except for a closing brace: a statement 10..14 holds 14, but a
      // closing brace 10..11 holds only 10.
      const int end = x->IsCloseBlock() ? x->GetStatementEnd() - 1 : x->GetStatementEnd();
      if (pos <= end) {
        r.containing = r.nearest = x;
      } else if (x->IsBlock() && pos < x->GetExtentEnd()) {
        // Inside a brace block before its first statement: the block's own
        // line holds the position.
        if (CActionObj* first = FirstChildAction(*x)) {
          const bool beforeFirst = first->IsCloseBlock() ? pos < first->GetStatementStart()
                                                         : pos < first->GetExtentStart();
          if (beforeFirst) r.containing = r.nearest = x;
        }
      } else {
        tryNearest = true;
      }
    }
    if (tryNearest && !r.containing && x->GetExtentStart() <= pos && pos <= x->GetExtentEnd()) {
      bool candidate = true;
      if (!acceptBlockLine) {
        // Unless block lines are accepted, an action with child actions qualifies only ahead of
        // its first child, so positions further inside are left to the children.
        if (CActionObj* first = FirstChildAction(*x)) candidate = pos < first->GetExtentStart2();
      }
      if (candidate) {
        if (!r.nearest) {
          r.nearest = x;
        } else {
          // The while that closes a do loop does not take the loop's line,
          // nor does any action take a statement that reaches the position.
          const bool closesDo = r.nearest->IsDoLoop() && x->IsWhileLoop() && pos < s;
          // A later or nested action takes over only when the nearest statement ended before the
          // position: a statement 10..20 gives way at 30 to an action whose extent is 25..40.
          if (!closesDo && r.nearest->GetStatementEnd() < pos) r.nearest = x;
        }
      }
    }
    // A containing action ends the walk at all levels, so the remaining candidates may be
    // incomplete by then.
    if (r.containing) return true;
    if (x->HasChildren() && x->WalkActionsAtPosition(pos, r, acceptBlockLine)) return true;
  }
  return r.containing != nullptr;
}

void CActionParentObj::FindActionsAtPosition(int pos, SActionsAtPosition& found, bool acceptBlockLine) {
  // Cleared first, because the walk treats candidates already set as found.
  found = SActionsAtPosition();
  WalkActionsAtPosition(pos, found, acceptBlockLine);
}

CActionObj* CActionParentObj::FindActionAtOrBefore(int pos) {
  SActionsAtPosition r;
  FindActionsAtPosition(pos, r, false);
  if (r.containing) return r.containing;
  return r.nearest ? r.nearest : r.before;
}

CActionObj* CActionParentObj::FindActionAtOrAfter(int pos) {
  SActionsAtPosition r;
  FindActionsAtPosition(pos, r, false);
  if (r.containing) return r.containing;
  return r.nearest ? r.nearest : r.after;
}

CActionObj* CActionParentObj::FindActionAt(int pos, bool acceptBlockLine) {
  SActionsAtPosition r;
  FindActionsAtPosition(pos, r, acceptBlockLine);
  return r.containing ? r.containing : r.nearest;
}

void CActionParentObj::CollectActions(std::vector<CActionObj*>& list) {
  const CDorvoObjList& children = GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;) {
    auto* a = dynamic_cast<CActionObj*>(children.GetNext(p));
    if (!a) continue;
    // Parents go in before their children, and the list is not cleared, which lets the recursion
    // append to it.
    list.push_back(a);
    a->CollectActions(list);
  }
}

// ---------------------------------------------------------------------------
// Statement navigation

namespace {

// The body text of the event that holds `container`, padded in front so
// that its indices are absolute offsets; false without an event.
bool GetPaddedBodyText(CDorvoObj* container, std::u16string& body, SPaddedBody& text) {
  for (CDorvoObj* o = container; o; o = o->GetParent()) {
    if (auto* event = dynamic_cast<CEventObj*>(o)) {
      // The view points into the caller's string, so both must stay alive together. A negative
      // begin offset counts as 0.
      body = event->GetBodyText().str();
      text.body = &body;
      text.begin = std::max(0, event->GetBodyBeginOffset());
      return true;
    }
  }
  return false;
}

}  // namespace

CActionObj* CActionParentObj::FindNextAction(int pos, bool toLineEnd) {
  CActionObj* p = FindActionAt(pos, false);
  std::vector<CActionObj*> all;
  CollectActions(all);
  if (!toLineEnd && p) {
    // The position lies in the gap before this action, so it is itself the next one.
    if (pos < p->GetStatementStart()) return p;
    auto it = std::find(all.begin(), all.end(), p);
    return it != all.end() && it + 1 != all.end() ? *(it + 1) : nullptr;
  }
  if (!p) {
    p = FindActionAtOrAfter(pos);
    if (!p) return nullptr;
  } else {
    // Start from the statement's last character, 13 for 10..14, so that the line feed searched for
    // is the one after its end.
    pos = std::max(p->GetStatementStart(), p->GetStatementEnd() - 1);
  }
  std::u16string body;
  SPaddedBody text;
  if (!GetPaddedBodyText(this, body, text)) return nullptr;
  const int length = text.Length();
  // Other statements on the same line are passed over: in "a; b;\nc;" the action after a is c.
  // Without a further line feed the result is null.
  if (toLineEnd) {
    while (pos >= 0 && pos < length && text.At(pos) != u'\n') ++pos;
  }
  if (pos < 0 || pos >= length) return nullptr;
  for (CActionObj* a : all) {
    if (a != p && a->GetStatementStart() >= pos) return a;
  }
  return nullptr;
}

CActionObj* CActionParentObj::FindPreviousAction(int pos, bool fromLineStart) {
  CActionObj* p = FindActionAt(pos, false);
  std::vector<CActionObj*> all;
  CollectActions(all);
  if (!fromLineStart && p) {
    auto it = std::find(all.begin(), all.end(), p);
    return it != all.end() && it != all.begin() ? *(it - 1) : nullptr;
  }
  const bool found = p != nullptr;
  if (!p) {
    p = FindActionAtOrBefore(pos);
    if (!p) return nullptr;
  }
  // INT_MAX serves as the end of the script; no text is needed to answer it.
  if (pos == INT_MAX) return p;
  std::u16string body;
  SPaddedBody text;
  if (!GetPaddedBodyText(this, body, text)) return nullptr;
  const int length = text.Length();
  int n = found ? p->GetStatementStart() - (p->IsCloseBlock() ? 1 : 0) : std::min(pos, length - 1);
  if (fromLineStart) {
    int i = std::min(n, length - 1);
    while (i >= 0 && text.At(i) != u'\n') --i;
    // When no line feed precedes, i is -1 and the line starts at 0.
    n = i + 1;
  }
  CActionObj* remembered = nullptr;
  for (CActionObj* f : all) {
    // An action at or past n ends the search, except a closing brace other than p that also ends
    // by n.
    if (f->GetStatementStart() >= n && (f == p || f->GetStatementEnd() > n || !f->IsCloseBlock())) break;
    remembered = f;
  }
  // Move from the last action of the earlier line to the first: in "\na; b;\nc;" going back from c
  // remembers b at 4, finds the line feed at 0 and answers a at 1.
  if (fromLineStart && remembered) {
    int i = std::min(remembered->GetStatementStart(), length) - 1;
    while (i >= 0 && text.At(i) != u'\n') --i;
    if (i >= 0) {
      while (i < length && (text.At(i) == u'\n' || text.At(i) == u' ' || text.At(i) == u'\t')) ++i;
      return FindActionAtOrAfter(i);
    }
  }
  return remembered;
}
