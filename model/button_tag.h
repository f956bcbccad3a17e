// The frame of a DefineButton2 tag shared by every kind of button the export
// writes: generated hit-area buttons, symbols written as buttons and the
// button object itself.
#pragma once

#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

// Opens the tag up to its action offset and answers where that offset lies
// (it is patched once the records are written).
inline LONG BeginDefineButton2(CSwf& writer, int id, bool trackAsMenu) {
  writer.BeginTag(SwfTag::kDefineButton2);
  writer.WriteU16(DWORD(id));
  writer.WriteU8(trackAsMenu ? 1 : 0);
  writer.FlushBits();
  const LONG offsetPos = writer.CurrentBuffer().GetPosition();
  writer.WriteU16(0);
  return offsetPos;
}

// Closes the tag, lets `writeSounds` write what follows it, and answers the
// id of an identical button written earlier (0 when there is none or when
// `findDuplicate` is false).
template <class F>
int EndDefineButton2(CSwf& writer, bool findDuplicate, F&& writeSounds) {
  writer.EndTag();
  const LONG after = writer.GetTagStart();
  writeSounds();
  if (!findDuplicate) return 0;
  writer.SetTagStart(after);
  return writer.FindDuplicateButton();
}
