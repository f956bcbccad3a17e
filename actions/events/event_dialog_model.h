// The dialogs that edit an event of a script the way its action is
// edited: a declaration, a comment, an import, an include and a function
// (name, return type and parameters). Each writes the event's header and
// names its undo step ("Change comment " and the event's name ...).
#pragma once

#include <memory>

#include "actions/action_dialog_model.h"

class CEventObj;

// Null for the events these dialogs do not edit.
std::unique_ptr<CActionDialogModel> EventDialogModelFor(const CEventObj& event);
