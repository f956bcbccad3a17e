// Keyboard and mouse input of edit-text fields. The host passes its events
// through these entry points: a click gives a field the focus and places the
// caret, a drag selects (scrolling the field while the mouse is outside it),
// keys move the caret and edit, and an edit writes the field's text back to
// its variable, the way a script's assignment would reach it. A press
// elsewhere goes to the buttons (button_input.cpp).
#include <algorithm>
#include <vector>

#include "platform/cstring.h"
#include "platform/services.h"
#include "player/edit_text.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_paths.h"
#include "player/script_text.h"
#include "player/script_value.h"

namespace {

// The topmost selectable field under a point of the root's coordinates.
void FindField(SPlayerDisplay& d, SPlacedObject* parent, SFixedPoint global, SPlacedObject*& found) {
  for (SPlacedObject* c = parent->firstChild; c; c = c->next) {
    if (!c->visible) continue;
    if (c->editText && c->clipDepth == 0 && !(c->editText->flags & SEditText::kNoSelect) &&
        RectContains(c->editText->bounds, d.GlobalToLocal(c, global)))
      found = c;
    FindField(d, c, global, found);
  }
}

// Keeps the caret's line among the visible ones.
void ScrollToCaret(SEditText* e) {
  const int line = e->LineOf(e->caret);
  if (line < e->vscroll) e->vscroll = line;
  if (line >= e->vscroll + e->VisibleLines()) e->vscroll = line - e->VisibleLines() + 1;
  e->vscroll = std::clamp(e->vscroll, 0, e->MaxScroll());
  e->UpdateHScroll();
}

// The code a key-press handler gives the key (SWF's own codes for the keys
// that type nothing), or -1.
int KeyPressCode(int key) {
  switch (key) {
    case kKeyLeft: return 1;
    case kKeyRight: return 2;
    case kKeyHome: return 3;
    case kKeyEnd: return 4;
    case kKeyDelete: return 6;
    case kKeyBackspace: return 8;
    case kKeyEnter: return 13;
    case kKeyUp: return 14;
    case kKeyDown: return 15;
    case 45: return 5;   // Insert
    case 33: return 16;  // Page Up
    case 34: return 17;  // Page Down
    case 9: return 18;   // Tab
    case 27: return 19;  // Escape
    default: return -1;
  }
}

// The character a key types without a keyboard layout: letters, digits,
// the blank and the control keys; 0 for the others.
int KeyAscii(int key, bool shift) {
  if (key >= 'A' && key <= 'Z') return shift ? key : key - 'A' + 'a';
  if ((key >= '0' && key <= '9' && !shift) || key == ' ') return key;
  switch (key) {
    case kKeyBackspace: return 8;
    case 9: return 9;
    case kKeyEnter: return 13;
    case 27: return 27;
    case kKeyDelete: return 127;
    default: return 0;
  }
}

}  // namespace

bool SPlayer::RunClipEvent(uint32_t event, int key) {
  if (!started) return false;
  // The listeners of Key and Mouse hear the event before the clips.
  static const struct {
    uint32_t event;
    const char* token;
    const char* message;
  } kListened[] = {{kClipEventMouseDown, "Mouse", "onMouseDown"}, {kClipEventMouseUp, "Mouse", "onMouseUp"},
                   {kClipEventMouseMove, "Mouse", "onMouseMove"}, {kClipEventKeyDown, "Key", "onKeyDown"},
                   {kClipEventKeyUp, "Key", "onKeyUp"}};
  size_t heard = 0;
  for (const auto& l : kListened)
    if (l.event == event) heard = m_engine->BroadcastToToken(l.token, l.message);
  if (display.BroadcastClipEvent(event, key) == 0 && heard == 0) return false;
  RunFrameActions();
  return true;
}

SFixedPoint SPlayer::DeviceToMovie(int x, int y) const {
  SFixedPoint p{x, y};
  if (display.antialias) p = {x * 4, y * 4};
  return MatrixTransformPoint(MatrixInvert(display.viewMatrix), p);
}

SFixedPoint SPlayer::MouseInMovie() const { return DeviceToMovie(mouse.x, mouse.y); }

void SPlayer::SetTextFocus(SEditText* field) {
  if (focusedText && focusedText != field) {
    focusedText->selecting = false;
    if (focusedText->object) display.MarkChanged(focusedText->object);
  }
  focusedText = field;
  if (!field) {
    textFocus.valid = false;
    return;
  }
  caretHidden = false;
  TextFieldChanged(field, false);
}

bool SPlayer::ChangeFocus(SEditText* field) {
  SEditText* old = focusedText;
  if (old == field) return false;
  SetTextFocus(field);
  SScriptEngine* engine = Engine();
  if (!engine || RootVersion() < 5) return true;
  auto view = [&](SEditText* f) {
    SObjectInstance* o = f && f->object ? engine->ViewOf(f->object) : nullptr;
    return o ? SValue::Object(o) : SValue::Null();
  };
  const SValue before = view(old), after = view(field);
  SValue ignored;
  if (before.IsObject()) {
    std::vector<SValue> args{after};
    engine->CallMethodWith(before.object, "onKillFocus", args, ignored);
  }
  if (after.IsObject()) {
    std::vector<SValue> args{before};
    engine->CallMethodWith(after.object, "onSetFocus", args, ignored);
  }
  SValue selection;
  if (SObjectInstance* global = engine->Special(kSpecialGlobal);
      global && global->Get("Selection", selection) && selection.IsObject()) {
    std::vector<SValue> args{SValue::String("onSetFocus"), before, after};
    engine->CallMethodWith(selection.object, "broadcastMessage", args, ignored);
  }
  return true;
}

void SPlayer::SelectFocusedText(int anchor, int caret) {
  SEditText* e = focusedText;
  if (!e) return;
  const int n = int(e->text.size());
  e->anchor = std::clamp(anchor, 0, n);
  e->caret = std::clamp(caret, 0, n);
  TextFieldChanged(e, false);
}

// Records the focus and has the field drawn again; an edit also reaches the
// variable (and so every field showing it).
void SPlayer::TextFieldChanged(SEditText* e, bool edited) {
  if (edited) {
    if (e->variable.empty()) {
      // A field without a variable shows its initial text after every run
      // of actions: what was typed becomes that text.
      e->initialText = e->ValueBytes();
      e->initialIsHtml = false;
    } else if (e->object) {
      SetVariable(this, e->object->parent, e->variable, SValue::String(e->ValueBytes()), true);
      display.RefreshTextFields();
    }
  }
  if (focusedText == e) {
    textFocus.valid = true;
    textFocus.variable = e->variable;
    textFocus.depth = e->object ? e->object->depth : 0;
    textFocus.anchor = e->anchor;
    textFocus.caret = e->caret;
    textFocus.hscroll = e->hscroll;
  }
  if (e->object) display.MarkChanged(e->object);
}

bool SPlayer::MouseDown(int x, int y, bool shift) {
  mouse = {x, y};
  RunClipEvent(kClipEventMouseDown);
  const SFixedPoint global = DeviceToMovie(x, y);
  SPlacedObject* hit = nullptr;
  FindField(display, &display.root, global, hit);
  if (!hit) {
    ChangeFocus(nullptr);
    return TrackButtons(x, y, kButtonMouseDown);
  }
  SEditText* e = hit->editText;
  const bool same = e == focusedText;
  if (!same) ChangeFocus(e);
  e->Layout(this);
  const int at = e->CharAt(display.GlobalToLocal(hit, global));
  if (!(shift && same)) e->anchor = at;
  e->caret = at;
  e->selecting = true;
  e->UpdateHScroll();
  caretHidden = false;
  TextFieldChanged(e, false);
  return true;
}

bool SPlayer::MouseMove(int x, int y) {
  mouse = {x, y};
  const bool moved = FollowDrag();
  RunClipEvent(kClipEventMouseMove);
  SEditText* e = focusedText;
  bool changed = true;
  if (!e || !e->selecting || !e->object) {
    changed = TrackButtons(x, y, kButtonMouseMove);
  } else {
    e->Layout(this);
    if (e->DragScroll(display.GlobalToLocal(e->object, DeviceToMovie(x, y)))) {
      e->UpdateHScroll();
      TextFieldChanged(e, false);
    }
  }
  // What lies under the pointer now decides the host's cursor.
  SPlacedObject* field = nullptr;
  FindField(display, &display.root, DeviceToMovie(x, y), field);
  display.overSelectableText = field != nullptr;
  UpdateCursor();
  return changed || moved;
}

void SPlayer::StartDragging(SPlacedObject* o, bool lockCenter, const SFixedRect& bounds) {
  dragged = o;
  o->scriptControlled = true;
  const SFixedPoint at = display.GlobalToLocal(o->parent, MouseInMovie());
  dragOffset = {at.x - o->matrix.tx, at.y - o->matrix.ty};
  dragLockCenter = lockCenter;
  dragBounds = bounds;
  FollowDrag();
}

bool SPlayer::FollowDrag() {
  SPlacedObject* o = dragged;
  if (!o) return false;
  const SFixedPoint at = display.GlobalToLocal(o->parent, MouseInMovie());
  int32_t x = dragLockCenter ? at.x : at.x - dragOffset.x;
  int32_t y = dragLockCenter ? at.y : at.y - dragOffset.y;
  if (!dragBounds.IsEmpty()) {
    x = std::clamp(x, dragBounds.xlo, dragBounds.xhi);
    y = std::clamp(y, dragBounds.ylo, dragBounds.yhi);
  }
  const bool moved = x != o->matrix.tx || y != o->matrix.ty;
  if (moved) {
    o->matrix.tx = x;
    o->matrix.ty = y;
    display.MarkChanged(o);
  }
  UpdateDropTarget();
  return moved;
}

void SPlayer::UpdateDropTarget() {
  SPlacedObject* o = dragged;
  if (!o) return;
  // What lies under the mouse with the dragged clip out of the way: the
  // clip that holds it (a shape drawn on a timeline stands for that
  // timeline's clip, the way scripts compare it with eval).
  const bool shown = o->visible;
  o->visible = false;
  SPlacedObject* hit = display.HitTest(SFixedPoint{mouse.x, mouse.y});
  o->visible = shown;
  SPlacedObject* clip = hit && hit->thread ? hit->thread->rootObject : nullptr;
  o->dropTarget = clip ? TargetPath(clip, false) : std::string();
}

int SPlayer::GetCursorKind() const {
  if (display.hideCursor) return kCursorNone;
  if (display.overSelectableText) return kCursorText;
  if (display.overButton) return kCursorHand;
  if (!zoomRect.IsEmpty()) return kCursorZoomed;
  return kCursorArrow;
}

bool SPlayer::MouseUp(int x, int y) {
  mouse = {x, y};
  RunClipEvent(kClipEventMouseUp);
  if (!focusedText || !focusedText->selecting) return TrackButtons(x, y, kButtonMouseUp);
  focusedText->selecting = false;
  return true;
}

bool SPlayer::KeyUp(int key, bool control) {
  keyCode = key;
  if (key >= 0 && key < int(keysDown.size())) keysDown[size_t(key)] = false;
  return !control && RunClipEvent(kClipEventKeyUp);
}

bool SPlayer::KeyDown(int key, bool shift, bool control) {
  bool ran = false;
  keyCode = key;
  keyAscii = KeyAscii(key, shift);
  if (key >= 0 && key < int(keysDown.size())) keysDown[size_t(key)] = true;
  if (!control) {
    ran = RunClipEvent(kClipEventKeyDown);
    if (const int press = KeyPressCode(key); press > 0) ran = RunKeyPress(press) || ran;
  }
  SEditText* e = focusedText;
  if (!e || !e->object) return ran;
  e->Layout(this);
  const int n = int(e->text.size());
  const bool readOnly = (e->flags & SEditText::kReadOnly) != 0;
  auto moveTo = [&](int to) {
    e->caret = std::clamp(to, 0, n);
    if (!shift) e->anchor = e->caret;
  };
  bool edited = false;
  if (control) {
    switch (key) {
      case 'A':
        e->anchor = 0;
        e->caret = n;
        break;
      case 'C':
      case 'X': {
        // A password is never copied out of its field.
        if (e->anchor == e->caret || (e->flags & SEditText::kPassword)) break;
        const std::u16string part = e->text.substr(size_t(e->SelectionStart()), size_t(e->SelectionEnd() - e->SelectionStart()));
        const std::string utf8 = Utf16ToUtf8(part);
        Services().SetClipboard({{CString(kClipboardText), std::vector<BYTE>(utf8.begin(), utf8.end())}});
        if (key == 'X') edited = e->Replace(u"");
        break;
      }
      case 'V': {
        std::vector<BYTE> bytes;
        if (readOnly || !Services().GetClipboard(CString(kClipboardText), bytes)) break;
        edited = e->Replace(Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
        break;
      }
      default:
        return false;
    }
  } else {
    switch (key) {
      case kKeyLeft:
        moveTo(!shift && e->anchor != e->caret ? e->SelectionStart() : e->caret - 1);
        break;
      case kKeyRight:
        moveTo(!shift && e->anchor != e->caret ? e->SelectionEnd() : e->caret + 1);
        break;
      case kKeyHome:
        moveTo(e->LineCount() ? e->lineStarts[size_t(e->LineOf(e->caret))] : 0);
        break;
      case kKeyEnd: {
        const int line = e->LineOf(e->caret);
        moveTo(line + 1 >= e->LineCount() ? n : e->LineEnd(line));
        break;
      }
      case kKeyUp:
      case kKeyDown: {
        const int line = e->LineOf(e->caret) + (key == kKeyUp ? -1 : 1);
        if (line < 0) {
          moveTo(0);
        } else if (line >= e->LineCount()) {
          moveTo(n);
        } else {
          // The same x on the next line: a point on that line's row as if
          // it were the first visible one.
          const int saved = e->vscroll;
          e->vscroll = line - e->extraLines;
          const int at = e->CharAt({e->CharX(e->caret), e->layout.ylo + e->lineHeight / 2});
          e->vscroll = saved;
          moveTo(at);
        }
        break;
      }
      case kKeyBackspace:
        if (readOnly) break;
        if (e->anchor == e->caret && e->caret > 0) e->anchor = e->caret - 1;
        edited = e->Replace(u"");
        break;
      case kKeyDelete:
        if (readOnly) break;
        if (e->anchor == e->caret && e->caret < n) e->anchor = e->caret + 1;
        edited = e->Replace(u"");
        break;
      case kKeyEnter:
        edited = e->Replace(u"\r");
        break;
      default:
        return false;
    }
  }
  if (edited) e->Layout(this);
  ScrollToCaret(e);
  caretHidden = false;
  TextFieldChanged(e, edited);
  return true;
}

// A key press runs the clips' keyPress handlers and the buttons' keyPress
// conditions for the key.
bool SPlayer::RunKeyPress(int press) {
  bool ran = RunClipEvent(kClipEventKeyPress, press);
  if (started && QueueButtonKeyPress(press) > 0) {
    RunFrameActions();
    ran = true;
  }
  return ran;
}

bool SPlayer::CharInput(char16_t c) {
  keyAscii = c;
  if (c >= 0x20 && c < 0x100) RunKeyPress(int(c));
  SEditText* e = focusedText;
  if (!e || !e->object || c < 0x20 || c == 0x7F) return false;
  e->Layout(this);
  const bool edited = e->Replace(std::u16string(1, c));
  if (edited) e->Layout(this);
  ScrollToCaret(e);
  caretHidden = false;
  TextFieldChanged(e, edited);
  return true;
}

void SPlayer::BlinkCaret() {
  if (!focusedText || !focusedText->object) return;
  caretHidden = !caretHidden;
  display.MarkChanged(focusedText->object);
}
