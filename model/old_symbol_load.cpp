/*
 * Holds one process-wide flag, false at first, returned by reference so that scopes can change it.
 */
#include "model/old_symbol_load.h"

bool& OldSymbolLoadFlag() {
  static bool flag = false;
  return flag;
}
