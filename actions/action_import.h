// The action import: the action records of an imported SWF file (frame
// scripts, clip events, button conditions) become action objects again, so
// that the script can be edited and compiled. One forward pass per list: a
// stack of expression texts stands for the player's value stack; records
// that compute values build texts on it, records that do something make
// one action each from the texts they take. Branches stay flat (an If
// becomes a marker comment) and unknown records are skipped.
#pragma once

#include <vector>

#include "platform/cstring.h"

struct CActionRecord;
class CActionObj;
class CActionParentObj;

// One value on the expression stack: its script text and how it may be
// used (see EActionImportKind).
struct SActionImportEntry {
  CString text;
  int kind = 0;
  // A call: it runs for what it does even when nothing takes its value.
  // Where it ran: the list of actions and how many it held then.
  bool call = false;
  CActionParentObj* owner = nullptr;
  size_t at = 0;
  // An Increment (+1) or Decrement (-1) of the reference `stepOf`: stored
  // back to that reference it is written x++ or x--, which compiles to the
  // same step (x+1 would join a text).
  CString stepOf;
  int step = 0;
  // A text the file pushed that reads as a number ("5"): from SWF 5 it is
  // written as the text, a number only where the action converts it.
  bool numericText = false;
};

// The expression stack of one action list.
struct SActionImportStack {
  std::vector<SActionImportEntry> entries;
};

// How a text on the stack may be used.
enum EActionImportKind : int {
  kImportStringLiteral = -2,  // held unquoted, quoted when used as an operand
  kImportLiteral = -1,        // number, boolean or numeric string: as it stands
  kImportReference = 0,       // variable, member, NULL, register
  kImportPrimary = 1,         // call, parenthesised or function form
  // 2..7: binary expression of that precedence level
};

// Imports every record of `records`, in order, as children of `container`
// (an event, or a block action).
void ImportActionList(const std::vector<CActionRecord>& records, CActionParentObj* container);

// Imports one record into `owner`. `action` receives the created action
// (already appended to `owner`) or null; `blockLength` the number of
// following records that belong inside it (0 but for the frame-loaded
// tests).
void ImportActionRecord(const CActionRecord& record, CActionParentObj* owner, CActionObj*& action, int& blockLength,
                        SActionImportStack& stack);

// The constant pool lives from one ConstantPool record to the next, across
// lists; a new import of a file starts without one.
void ClearImportConstantPool();

// The SWF version of the file whose actions follow (cleared with the pool):
// below SWF 5, this, _root, _parent and _global are plain variable names.
void SetImportFileVersion(int version);
