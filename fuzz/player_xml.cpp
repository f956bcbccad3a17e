// libFuzzer entry of the player's XML parser: any bytes as the text of an
// XML document (ignoreWhite by the first byte), parsed, written out, and the
// written text parsed again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/data_classes.h"
#include "player/player.h"
#include "player/script_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 200000) return 0;
  NativePlayerWnd player;
  SScriptEngine* e = player.Engine();
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  SObjectInstance* doc = NewXmlNode(e, 1, std::string());
  XmlNodeOf(doc)->hasName = false;
  ParseXmlInto(e, doc, text, (data[0] & 1) != 0);
  const std::string written = XmlText(e, doc);
  SObjectInstance* again = NewXmlNode(e, 1, std::string());
  XmlNodeOf(again)->hasName = false;
  ParseXmlInto(e, again, written, false);
  if (XmlText(e, again) != written) __builtin_trap();
  return 0;
}
