// The fields of the dialogs that edit an event's header: the mouse and key
// conditions and the scope of an "on (...)" handler, the frame of an
// onFrame handler, the scope of a "changed" handler and whether an
// enterFrame handler also runs on the first frame. Each field reads its
// value from the event as the control shows it ("0"/"1" for a check box or
// radio pair, text otherwise) and writes it back, which rewrites the
// header in the owning symbol's script.
#pragma once

#include <functional>
#include <vector>

#include "platform/cstring.h"

class CEventObj;

struct SEventHeaderField {
  // kText is the key of a mouse handler (with the key menu); kPlainText
  // any other text.
  enum EKind { kCheck, kText, kInteger, kScope, kPlainText };
  int id = 0;      // the control id
  CString label;   // "&Press", "Key: ", "On Frame:" ...
  EKind kind = kCheck;
  std::function<CString(const CEventObj&)> get;
  std::function<void(CEventObj&, const CString&)> set;
  // Null: always shown. A hidden field keeps its value.
  std::function<bool(const CEventObj&)> shown;
  // The control's tooltip; for the scope pair, the Parent radio's (the
  // This object radio's is `selfTip`).
  CString tip;
  CString selfTip;
};

struct SEventHeaderDialog {
  unsigned templateId = 0;  // 0: the event has no header dialog here
  CString title;
  std::vector<SEventHeaderField> fields;
};

// The dialog of the event's kind.
SEventHeaderDialog EventHeaderDialogFor(const CEventObj& event);

// Whether the values would be taken (false with `message` when one is
// refused), and whether they differ from the event's.
bool CheckEventHeaderValues(const SEventHeaderDialog& dialog, const std::vector<CString>& values, CString* message);
bool EventHeaderValuesDiffer(const SEventHeaderDialog& dialog, const CEventObj& event,
                             const std::vector<CString>& values);
// Writes `values` (one per field, in order) into the event where they
// differ; false with `message` when a value is refused (nothing is
// written then) or nothing differs.
bool ApplyEventHeaderValues(const SEventHeaderDialog& dialog, CEventObj& event, const std::vector<CString>& values,
                            CString* message = nullptr);

// The keys the key menu offers, in its order ("" separates groups).
const std::vector<CString>& EventKeyMenuTexts();
// The key code a key field's text stands for: a key name ("Left", "<Left>"
// or quoted), one printable character (quoted or not) or a code written
// "0x" and hex digits. 0 for an empty text; -1 when the text names no key.
int EventKeyCodeOfText(const CString& text);
// The key field's text of a code: the quoted name or character, or "0x.."
// for a code with neither. Empty for 0.
CString EventKeyTextOfCode(int code);
