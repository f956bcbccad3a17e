// A small AVM1 stack machine for tests: runs straight bytecode of the basic
// actions (arithmetic, comparisons, strings, variables, registers, jumps)
// and reports what is left on the stack. It stops after a step limit, so a
// sequence that would not end shows up as a failure, not a hang.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kovrin::test {

struct Avm1Value {
  enum Kind { kUndefined, kNull, kNumber, kString, kBool } kind = kUndefined;
  double number = 0;
  std::string text;

  static Avm1Value Number(double v) { return {kNumber, v, {}}; }
  static Avm1Value String(std::string s) { return {kString, 0, std::move(s)}; }
  static Avm1Value Bool(bool b) { return {kBool, b ? 1.0 : 0.0, {}}; }

  double ToNumber() const {
    switch (kind) {
      case kNumber:
      case kBool: return number;
      case kString: {
        if (text.empty()) return 0;
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        return end && *end == 0 ? v : std::nan("");
      }
      default: return 0;
    }
  }
  std::string ToString() const {
    switch (kind) {
      case kString: return text;
      case kBool: return number != 0 ? "true" : "false";
      case kNumber: {
        if (std::isnan(number)) return "NaN";
        if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.15g", number);
        return buf;
      }
      case kNull: return "null";
      default: return "";
    }
  }
  bool ToBool() const {
    if (kind == kString) return ToNumber() != 0;
    const double v = ToNumber();
    return v != 0 && !std::isnan(v);
  }
};

class Avm1Machine {
 public:
  std::vector<Avm1Value> stack;
  std::map<std::string, Avm1Value> variables;
  Avm1Value registers[4];
  long steps = 0;
  long stepLimit = 5'000'000;
  std::string error;

  // Runs the actions of `code` (no tag header, up to an end byte or the
  // end of the bytes). False on an unknown action, a bad jump or the step
  // limit.
  bool Run(const std::vector<unsigned char>& code) {
    std::vector<std::string> pool;
    size_t pc = 0;
    while (pc < code.size()) {
      if (++steps > stepLimit) return Fail("step limit");
      const unsigned char op = code[pc];
      if (op == 0) return true;
      size_t length = 0;
      size_t body = pc + 1;
      if (op & 0x80) {
        if (pc + 3 > code.size()) return Fail("short record");
        length = code[pc + 1] | (code[pc + 2] << 8);
        body = pc + 3;
        if (body + length > code.size()) return Fail("record past the end");
      }
      size_t next = body + length;
      switch (op) {
        case 0x0A: Arith([](double a, double b) { return a + b; }); break;
        case 0x0B: Arith([](double a, double b) { return a - b; }); break;
        case 0x0C: Arith([](double a, double b) { return a * b; }); break;
        case 0x0D: Arith([](double a, double b) { return a / b; }); break;
        case 0x0E: {
          const double b = Pop().ToNumber(), a = Pop().ToNumber();
          Push(Avm1Value::Bool(a == b));
          break;
        }
        case 0x0F:
        case 0x48: {
          const double b = Pop().ToNumber(), a = Pop().ToNumber();
          Push(Avm1Value::Bool(a < b));
          break;
        }
        case 0x12: Push(Avm1Value::Bool(!Pop().ToBool())); break;
        case 0x13: {
          const std::string b = Pop().ToString(), a = Pop().ToString();
          Push(Avm1Value::Bool(a == b));
          break;
        }
        case 0x14:
        case 0x31: Push(Avm1Value::Number(double(Utf8Length(Pop().ToString())))); break;
        case 0x17: Pop(); break;
        case 0x18: {
          const double v = Pop().ToNumber();
          Push(Avm1Value::Number(std::isnan(v) ? 0 : std::trunc(v)));
          break;
        }
        case 0x1C: {
          const std::string name = Pop().ToString();
          Push(variables[name]);
          break;
        }
        case 0x1D: {
          Avm1Value v = Pop();
          variables[Pop().ToString()] = v;
          break;
        }
        case 0x21: {
          const std::string b = Pop().ToString(), a = Pop().ToString();
          Push(Avm1Value::String(a + b));
          break;
        }
        case 0x35: {
          const double count = Pop().ToNumber(), index = Pop().ToNumber();
          const std::string s = Pop().ToString();
          std::string out;
          if (index >= 1 && count > 0 && index - 1 < double(s.size())) out = s.substr(size_t(index - 1), size_t(count));
          Push(Avm1Value::String(out));
          break;
        }
        case 0x36: {
          const std::string s = Pop().ToString();
          Push(Avm1Value::Number(s.empty() ? 0 : double((unsigned char)s[0])));
          break;
        }
        case 0x37: Push(Avm1Value::String(std::string(1, char(int(Pop().ToNumber()))))); break;
        case 0x47: {
          Avm1Value b = Pop(), a = Pop();
          if (a.kind == Avm1Value::kString || b.kind == Avm1Value::kString)
            Push(Avm1Value::String(a.ToString() + b.ToString()));
          else
            Push(Avm1Value::Number(a.ToNumber() + b.ToNumber()));
          break;
        }
        case 0x49: {
          Avm1Value b = Pop(), a = Pop();
          if (a.kind == Avm1Value::kString && b.kind == Avm1Value::kString) Push(Avm1Value::Bool(a.text == b.text));
          else Push(Avm1Value::Bool(a.ToNumber() == b.ToNumber()));
          break;
        }
        case 0x50: Push(Avm1Value::Number(Pop().ToNumber() + 1)); break;
        case 0x51: Push(Avm1Value::Number(Pop().ToNumber() - 1)); break;
        case 0x4C: {
          Avm1Value v = Pop();
          Push(v);
          Push(v);
          break;
        }
        case 0x87: {
          if (length < 1 || code[body] > 3) return Fail("bad register");
          registers[code[body]] = stack.empty() ? Avm1Value{} : stack.back();
          break;
        }
        case 0x88: {
          pool.clear();
          size_t p = body + 2;
          const size_t count = length >= 2 ? code[body] | (code[body + 1] << 8) : 0;
          for (size_t i = 0; i < count; ++i) {
            std::string s;
            while (p < next && code[p]) s += char(code[p++]);
            ++p;
            pool.push_back(s);
          }
          break;
        }
        case 0x96:
          if (!PushValues(code, body, next, pool)) return false;
          break;
        case 0x99:
        case 0x9D: {
          if (length != 2) return Fail("bad branch");
          const int16_t offset = int16_t(code[body] | (code[body + 1] << 8));
          const bool take = op == 0x99 || Pop().ToBool();
          if (take) {
            const long target = long(next) + offset;
            if (target < 0 || size_t(target) > code.size()) return Fail("jump outside the code");
            next = size_t(target);
          }
          break;
        }
        default:
          return Fail("action " + std::to_string(op) + " not supported");
      }
      pc = next;
    }
    return true;
  }

  Avm1Value Pop() {
    if (stack.empty()) return {};
    Avm1Value v = stack.back();
    stack.pop_back();
    return v;
  }

 private:
  void Push(Avm1Value v) { stack.push_back(std::move(v)); }
  template <class F>
  void Arith(F f) {
    const double b = Pop().ToNumber(), a = Pop().ToNumber();
    Push(Avm1Value::Number(f(a, b)));
  }
  bool Fail(std::string why) {
    error = std::move(why);
    return false;
  }
  static size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
      if ((c & 0xC0) != 0x80) ++n;
    return n;
  }
  bool PushValues(const std::vector<unsigned char>& code, size_t p, size_t end, const std::vector<std::string>& pool) {
    auto u32 = [&](size_t at) {
      return uint32_t(code[at]) | (uint32_t(code[at + 1]) << 8) | (uint32_t(code[at + 2]) << 16) |
             (uint32_t(code[at + 3]) << 24);
    };
    while (p < end) {
      const unsigned char type = code[p++];
      switch (type) {
        case 0: {
          std::string s;
          while (p < end && code[p]) s += char(code[p++]);
          ++p;
          Push(Avm1Value::String(s));
          break;
        }
        case 1: {
          if (p + 4 > end) return Fail("short float");
          const uint32_t bits = u32(p);
          float f;
          std::memcpy(&f, &bits, 4);
          Push(Avm1Value::Number(f));
          p += 4;
          break;
        }
        case 2: Push(Avm1Value{Avm1Value::kNull, 0, {}}); break;
        case 3: Push(Avm1Value{}); break;
        case 4:
          if (p >= end || code[p] > 3) return Fail("bad register");
          Push(registers[code[p++]]);
          break;
        case 5: Push(Avm1Value::Bool(code[p++] != 0)); break;
        case 6: {
          if (p + 8 > end) return Fail("short double");
          const uint64_t bits = (uint64_t(u32(p)) << 32) | u32(p + 4);
          double d;
          std::memcpy(&d, &bits, 8);
          Push(Avm1Value::Number(d));
          p += 8;
          break;
        }
        case 7: {
          if (p + 4 > end) return Fail("short integer");
          Push(Avm1Value::Number(double(int32_t(u32(p)))));
          p += 4;
          break;
        }
        case 8:
        case 9: {
          size_t index = code[p++];
          if (type == 9) index |= size_t(code[p++]) << 8;
          if (index >= pool.size()) return Fail("pool index");
          Push(Avm1Value::String(pool[index]));
          break;
        }
        default: return Fail("push type");
      }
    }
    return true;
  }
};

}  // namespace kovrin::test
