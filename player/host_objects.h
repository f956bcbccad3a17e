// Objects through which a movie talks to its host: ExternalInterface (the
// player runs in no web page, so there is no one to call) with its XML
// encoding of values, and ASnative, the numbered access to built-in
// functions some movies use.
#pragma once

#include <vector>

class SScriptEngine;
class SObjectInstance;
struct SValue;

void InstallHostObjects(SScriptEngine* e, SObjectInstance* global);
// The natives (ids kNativeHostFirst ... kNativeHostLast).
bool CallHostNative(SScriptEngine* e, int id, SObjectInstance* self, bool construct, std::vector<SValue>& args,
                    SValue& result);
