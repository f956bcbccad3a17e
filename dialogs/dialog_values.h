// Number fields of the dialogs that refuse what is not a number, with the
// framework's messages, and keep the dialog open on the field.
#pragma once

#include <initializer_list>

#include "platform/cstring.h"

class CDataExchange;
class wxSizer;
class wxWindow;

// The whole text (blanks around it aside) as one integer or number.
bool ParseWholeInt(const CString& text, int& out);
bool ParseWholeReal(const CString& text, double& out);
// The refusals.
CString EnterIntegerMessage();  // "Enter an integer."
CString EnterNumberMessage();   // "Enter a number."

// Integer and real fields: a text that is not one is refused with the
// message, and the exchange fails on that control.
void DDX_WholeInt(CDataExchange* pDX, int id, int& value);
void DDX_WholeReal(CDataExchange* pDX, int id, double& value, int precision = 15);

// A group of radio buttons bound to the index of the one that is on; into
// the controls an index outside the group turns them all off.
void DDX_RadioGroup(CDataExchange* pDX, std::initializer_list<int> ids, int& index);

// The OK and Cancel buttons of a dialog, side by side, for the bottom of
// its sizer.
wxSizer* MakeOkCancelRow(wxWindow* dialog);
