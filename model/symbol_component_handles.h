// Component handles of a symbol as authors and scripts see them: named
// points kept inside their constraint area of the symbol's bounds, with an
// optional counter, read and written by name through script objects.
#pragma once

#include "base/values/double_point.h"
#include "components/values/qj_object.h"
#include "platform/types.h"

class CSymbolObj;

int FindHandleByName(const CSymbolObj& symbol, const CString& name);
// INT_MIN for an index out of range.
int GetHandleConstraint(const CSymbolObj& symbol, int i);
int GetHandleCounter(const CSymbolObj& symbol, int i);
CString GetHandleTooltip(const CSymbolObj& symbol, int i);
// A new handle, constrained into its area; false when the name is taken.
bool AddHandle(CSymbolObj& symbol, const CString& name, const CString& tooltip, int constraint, int counter,
               const CDoublePoint& point);
// Moves handle i to `point` (half twips, constrained to its area) and marks
// it changed when it moved; false for an index out of range.
bool MoveComponentHandle(CSymbolObj& symbol, int i, const CDoublePoint& point);
bool SetHandleCounter(CSymbolObj& symbol, int i, int value);
// The handle under a view point (3 pixels around it), or -1.
int HitTestComponentHandle(CSymbolObj& symbol, const CDoublePoint& viewPoint, CRect& outRect);
bool GetHandleProperty(CSymbolObj& symbol, const CString& handle, const CString& property, CQJValue& out);
bool SetHandleProperty(CSymbolObj& symbol, const CString& handle, const CString& property, const CQJValue& value);
// "changed", "changedName", or the handle object of any other name.
bool GetHandleListProperty(CSymbolObj& symbol, const CString& property, CQJValue& out);
// The script objects: the list of a symbol's handles and one handle. They
// hold the symbol through its script object, so a deleted symbol leaves
// them answering nothing.
CQJObjectHandle NewHandleListObject(CSymbolObj& symbol);
CQJObjectHandle NewHandleObject(CSymbolObj& symbol, const CString& name);
