// Hand-built SWF tags for the import tests: shapes, placements, sprites and
// frames, as bytes of a movie body.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "../swf/swf_test_util.h"

namespace swfbytes {

using swftest::Bytes;
using swftest::Movie;
using swftest::Put16;
using swftest::PutTag;

// Bits, most significant first, as SWF records pack them.
class TBits {
 public:
  void Put(unsigned long value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (m_used == 0) m_bytes.push_back(0);
      if ((value >> i) & 1) m_bytes.back() |= BYTE(0x80 >> m_used);
      m_used = (m_used + 1) & 7;
    }
  }
  void PutSigned(long value, int bits) { Put(static_cast<unsigned long>(value) & ((1ul << bits) - 1), bits); }
  void Align() { m_used = 0; }
  void Byte(BYTE b) {
    Align();
    m_bytes.push_back(b);
  }
  Bytes Take() { return m_bytes; }

 private:
  Bytes m_bytes;
  int m_used = 0;
};

inline void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) Append(out, p);
  return out;
}

// A MATRIX record with a translation only.
inline Bytes Translation(int tx, int ty) {
  TBits m;
  m.Put(0, 1);
  m.Put(0, 1);
  m.Put(15, 5);
  m.PutSigned(tx, 15);
  m.PutSigned(ty, 15);
  return m.Take();
}

// DefineShape: a filled square of `size` twips with its corner at (x, y).
inline Bytes Square(int id, int x, int y, int size) {
  Bytes body;
  Put16(body, unsigned(id));
  TBits b;
  b.Put(15, 5);
  for (int v : {x, x + size, y, y + size}) b.PutSigned(v, 15);
  b.Byte(1);  // one fill: solid red
  b.Byte(0);
  b.Byte(255);
  b.Byte(0);
  b.Byte(0);
  b.Byte(0);  // no line
  b.Put(1, 4);
  b.Put(0, 4);
  // Move to the corner with fill 1 on the right.
  b.Put(0, 1);
  b.Put(0x05, 5);
  b.Put(15, 5);
  b.PutSigned(x, 15);
  b.PutSigned(y, 15);
  b.Put(1, 1);
  for (auto [dx, dy] : {std::pair{size, 0}, {0, size}, {-size, 0}, {0, -size}}) {
    b.Put(1, 1);  // edge
    b.Put(1, 1);  // straight
    b.Put(14, 4);  // 16 bits
    b.Put(0, 1);   // not general
    b.Put(dx == 0 ? 1 : 0, 1);
    b.PutSigned(dx == 0 ? dy : dx, 16);
  }
  b.Put(0, 6);  // end
  Append(body, b.Take());
  Bytes tag;
  PutTag(tag, 2, body);
  return tag;
}

// PlaceObject2 of a character at a depth with a translation (and a name).
inline Bytes Place(int depth, int id, int tx, int ty, const std::string& name = {}, bool move = false) {
  Bytes body;
  body.push_back(BYTE(0x02 | 0x04 | (move ? 0x01 : 0) | (name.empty() ? 0 : 0x20)));
  Put16(body, unsigned(depth));
  Put16(body, unsigned(id));
  Append(body, Translation(tx, ty));
  for (char c : name) body.push_back(BYTE(c));
  if (!name.empty()) body.push_back(0);
  Bytes tag;
  PutTag(tag, 26, body);
  return tag;
}

inline Bytes Remove(int depth) {
  Bytes body;
  Put16(body, unsigned(depth));
  Bytes tag;
  PutTag(tag, 28, body);
  return tag;
}

// A DoAction tag running the action records (the end code is added).
inline Bytes DoAction(const Bytes& actions) {
  Bytes body = actions;
  body.push_back(0);
  Bytes tag;
  PutTag(tag, 12, body);
  return tag;
}

// One Push of the texts.
inline Bytes PushTexts(std::initializer_list<std::string> texts) {
  Bytes values;
  for (const std::string& text : texts) {
    values.push_back(0);
    Append(values, Bytes(text.begin(), text.end()));
    values.push_back(0);
  }
  Bytes out = {0x96};
  Put16(out, unsigned(values.size()));
  Append(out, values);
  return out;
}

// Push the text, Trace.
inline Bytes TraceOf(const std::string& text) { return Join({PushTexts({text}), {0x26}}); }

inline Bytes ShowFrame() {
  Bytes tag;
  PutTag(tag, 1, {});
  return tag;
}

inline Bytes End() {
  Bytes tag;
  PutTag(tag, 0, {});
  return tag;
}

inline Bytes Sprite(int id, int frames, const Bytes& tags) {
  Bytes body;
  Put16(body, unsigned(id));
  Put16(body, unsigned(frames));
  Append(body, tags);
  Bytes tag;
  PutTag(tag, 39, body, true);
  return tag;
}

}  // namespace swfbytes
