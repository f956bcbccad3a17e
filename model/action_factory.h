// How the movie model makes actions: by the add-action command id (35101 to
// 35176), which names the action type throughout the program. The action
// model installs its factory; without one no action can be made and the
// callers add nothing.
#pragma once

#include "platform/cstring.h"

class CActionObj;
class CDorvoObj;

class IActionFactory {
 public:
  virtual ~IActionFactory() = default;
  // A new action of the command's type constructed with `owner` (which may
  // be null), or null for an id without an action. The caller owns it.
  virtual CActionObj* CreateActionFromCommand(unsigned commandId, CDorvoObj* owner) = 0;
  // Older movies: the actions of kinds that no longer exist below `object`
  // become current ones, and an event's stored script text is brought to
  // the current syntax.
  virtual void ConvertLegacyActions(CDorvoObj* /*object*/) {}
  virtual CString UpgradeLegacyScriptText(const CString& text) { return text; }
};

enum : unsigned { kFirstAddActionCommand = 35101, kLastAddActionCommand = 35176 };

CActionObj* CreateActionFromCommand(unsigned commandId, CDorvoObj* owner);
IActionFactory* SetActionFactory(IActionFactory* factory);
void ConvertLegacyActions(CDorvoObj* object);
CString UpgradeLegacyScriptText(const CString& text);
