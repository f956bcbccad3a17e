// Bits and bytes of small SWF records the player makes itself (a movie
// around a JPEG image, the outlines of device-font glyphs).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class SwfBitWriter {
 public:
  void U8(uint32_t v) {
    Align();
    out.push_back(uint8_t(v));
  }
  void U16(uint32_t v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Put(int64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      m_acc = uint8_t((m_acc << 1) | ((v >> i) & 1));
      if (++m_used == 8) {
        out.push_back(m_acc);
        m_acc = 0;
        m_used = 0;
      }
    }
  }
  void Align() {
    if (m_used) Put(0, 8 - m_used);
  }
  static int SignedBits(int64_t v) {
    int n = 1;
    for (int64_t m = v < 0 ? ~v : v; m; m >>= 1) ++n;
    return n;
  }
  void Rect(int32_t xhi, int32_t yhi) {
    const int n = std::max(SignedBits(xhi), SignedBits(yhi));
    Put(n, 5);
    Put(0, n);
    Put(xhi, n);
    Put(0, n);
    Put(yhi, n);
    Align();
  }
  // A straight edge record: horizontal, vertical or general.
  void Line(int32_t dx, int32_t dy) {
    const int n = std::max({2, SignedBits(dx), SignedBits(dy)});
    Put(1, 1);
    Put(1, 1);
    Put(n - 2, 4);
    if (dx && dy) {
      Put(1, 1);
      Put(dx, n);
      Put(dy, n);
    } else {
      Put(0, 1);
      Put(dx ? 0 : 1, 1);
      Put(dx ? dx : dy, n);
    }
  }
  // Shape records of one rectangle from (0, 0), `width` by `height`, filled
  // with fill style 1 as fill 0 (for one fill bit and no line bits), and
  // the end record.
  void RectangleRecords(int32_t width, int32_t height) {
    Put(0b000011, 6);  // move, fill 0
    Put(1, 5);
    Put(0, 1);
    Put(0, 1);
    Put(1, 1);  // fill 1
    Line(width, 0);
    Line(0, height);
    Line(-width, 0);
    Line(0, -height);
    Put(0, 6);
    Align();
  }
  std::vector<uint8_t> out;

 private:
  uint8_t m_acc = 0;
  int m_used = 0;
};
