// Action bytecode written record by record for the player's tests and
// benchmarks: Push items, plain actions, branches with labels, and the
// DoAction tag that carries a list.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace playertest {

class Actions {
 public:
  Actions& Op(int code) {
    b.push_back(uint8_t(code));
    return *this;
  }
  Actions& Record(int code, const std::vector<uint8_t>& ops) {
    b.push_back(uint8_t(code));
    b.push_back(uint8_t(ops.size() & 0xFF));
    b.push_back(uint8_t(ops.size() >> 8));
    b.insert(b.end(), ops.begin(), ops.end());
    return *this;
  }
  Actions& PushString(const std::string& s) {
    std::vector<uint8_t> o{0};
    o.insert(o.end(), s.begin(), s.end());
    o.push_back(0);
    return Record(0x96, o);
  }
  Actions& PushInt(int32_t v) {
    std::vector<uint8_t> o{7};
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return Record(0x96, o);
  }
  Actions& PushDouble(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    std::vector<uint8_t> o{6};
    const uint32_t hi = uint32_t(bits >> 32), lo = uint32_t(bits);
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t(hi >> (8 * i)));
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t(lo >> (8 * i)));
    return Record(0x96, o);
  }
  Actions& PushBool(bool v) { return Record(0x96, {5, uint8_t(v ? 1 : 0)}); }
  Actions& PushNull() { return Record(0x96, {2}); }
  Actions& PushUndefined() { return Record(0x96, {3}); }
  Actions& Trace() { return Op(0x26); }
  // A Jump (0x99) or If (0x9D) to a label placed later or earlier.
  Actions& Branch(int code, const std::string& label) {
    fixups.push_back({b.size() + 3, label});
    return Record(code, {0, 0});
  }
  // A With (0x94) whose block runs to a label placed later.
  Actions& With(const std::string& endLabel) { return Branch(0x94, endLabel); }
  // DefineFunction (0x9B) with the body's records after it.
  Actions& Function(const std::string& name, const std::vector<std::string>& params, const Actions& body) {
    std::vector<uint8_t> code = body.Bytes();
    code.pop_back();  // a body has no end code of its own
    std::vector<uint8_t> o(name.begin(), name.end());
    o.push_back(0);
    o.push_back(uint8_t(params.size() & 0xFF));
    o.push_back(uint8_t(params.size() >> 8));
    for (const std::string& p : params) {
      o.insert(o.end(), p.begin(), p.end());
      o.push_back(0);
    }
    o.push_back(uint8_t(code.size() & 0xFF));
    o.push_back(uint8_t(code.size() >> 8));
    Record(0x9B, o);
    b.insert(b.end(), code.begin(), code.end());
    return *this;
  }
  // DefineFunction2 (0x8E): each parameter with its register (0: a
  // variable), the preload flags, the body's records after it.
  Actions& Function2(const std::string& name, uint16_t flags,
                     const std::vector<std::pair<uint8_t, std::string>>& params, const Actions& body) {
    std::vector<uint8_t> code = body.Bytes();
    code.pop_back();
    std::vector<uint8_t> o(name.begin(), name.end());
    o.push_back(0);
    o.push_back(uint8_t(params.size() & 0xFF));
    o.push_back(uint8_t(params.size() >> 8));
    o.push_back(16);  // registers
    o.push_back(uint8_t(flags & 0xFF));
    o.push_back(uint8_t(flags >> 8));
    for (const auto& [r, p] : params) {
      o.push_back(r);
      o.insert(o.end(), p.begin(), p.end());
      o.push_back(0);
    }
    o.push_back(uint8_t(code.size() & 0xFF));
    o.push_back(uint8_t(code.size() >> 8));
    Record(0x8E, o);
    b.insert(b.end(), code.begin(), code.end());
    return *this;
  }
  // Try (0x8F) with its try, catch and finally parts (an empty part is
  // left out); the caught value goes to the variable `catchName`.
  Actions& Try(const Actions& tryPart, const Actions* catchPart, const std::string& catchName,
               const Actions* finallyPart) {
    auto bytes = [](const Actions* a) {
      std::vector<uint8_t> v = a ? a->Bytes() : std::vector<uint8_t>{0};
      v.pop_back();
      return v;
    };
    const std::vector<uint8_t> t = bytes(&tryPart), c = bytes(catchPart), f = bytes(finallyPart);
    std::vector<uint8_t> o{uint8_t((catchPart ? 1 : 0) | (finallyPart ? 2 : 0))};
    for (const std::vector<uint8_t>* part : {&t, &c, &f}) {
      o.push_back(uint8_t(part->size() & 0xFF));
      o.push_back(uint8_t(part->size() >> 8));
    }
    o.insert(o.end(), catchName.begin(), catchName.end());
    o.push_back(0);
    Record(0x8F, o);
    for (const std::vector<uint8_t>* part : {&t, &c, &f}) b.insert(b.end(), part->begin(), part->end());
    return *this;
  }
  Actions& PushRegister(uint8_t r) { return Record(0x96, {4, r}); }
  Actions& Label(const std::string& name) {
    labels.push_back({name, b.size()});
    return *this;
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out = b;
    for (const auto& f : fixups) {
      for (const auto& l : labels) {
        if (l.first != f.second) continue;
        const int off = int(l.second) - int(f.first + 2);
        out[f.first] = uint8_t(off & 0xFF);
        out[f.first + 1] = uint8_t((off >> 8) & 0xFF);
      }
    }
    out.push_back(0);
    return out;
  }

 private:
  std::vector<uint8_t> b;
  std::vector<std::pair<size_t, std::string>> fixups;
  std::vector<std::pair<std::string, size_t>> labels;
};

// A list that traces `text`.
inline Actions TraceOf(const std::string& text) {
  Actions a;
  a.PushString(text).Trace();
  return a;
}

}  // namespace playertest
