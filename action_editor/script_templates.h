// The script editor's templates: ready-made pieces of script in the
// popups of its context menu (Operators, Functions, Math, Object, Constants,
// Special Names), each caption the text it inserts with the parts the user
// fills in between braces.
#pragma once

#include "platform/cstring.h"

struct SScriptTemplate {
  const char16_t* popup;    // the popup's path, its levels joined by ">"
  const char16_t* caption;  // as the menu shows it ("&&" is one "&")
};

// Every template in menu order; `count` is their number.
const SScriptTemplate* ScriptTemplates(int& count);

// The text a template inserts: its caption without blanks and without the
// parts between braces, "&&" read as "&". `caret` is the place right after
// the first "(" or "?" of the text, -1 when it has none.
CString ScriptTemplateText(const CString& caption, int& caret);
