/*
 * Keeps a two-way table between large commands and toolkit ids, in which the vector index plus
 * kFirstMappedWxId is the id.
 */
#include "shell/framework/command_ids.h"

#include <unordered_map>
#include <vector>

namespace {

struct Table {
  std::unordered_map<UINT, int> toWx;
  std::vector<UINT> fromWx;  // index: id - kFirstMappedWxId
};

Table& GetTable() {
  static Table t;
  return t;
}

}  // namespace

int WxIdFromCommand(UINT command) {
  if (command < UINT(kFirstMappedWxId)) return int(command);
  Table& t = GetTable();
  auto it = t.toWx.find(command);
  if (it != t.toWx.end()) return it->second;
  const int id = kFirstMappedWxId + int(t.fromWx.size());
  // Leaves room for 12767 mapped commands. Testing before either insert keeps the two containers
  // in step; CommandFromWxId turns the -1 into 0.
  if (id > kLastMappedWxId) return -1;
  t.toWx.emplace(command, id);
  t.fromWx.push_back(command);
  return id;
}

UINT CommandFromWxId(int id) {
  if (id <= 0) return 0;
  if (id < kFirstMappedWxId) return UINT(id);
  const Table& t = GetTable();
  const size_t i = size_t(id - kFirstMappedWxId);
  return i < t.fromWx.size() ? t.fromWx[i] : 0;
}
