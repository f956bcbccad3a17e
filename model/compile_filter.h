// A compile that leaves some children of the compiled timeline out,
// neither defined nor placed: the stage compiles only what may draw into
// the area it repaints. The filter holds while the scope lives (user
// interface thread only; scopes nest, the inner one wins).
#pragma once

#include <functional>

class CDorvoObj;

class CCompileChildFilter {
 public:
  explicit CCompileChildFilter(std::function<bool(const CDorvoObj&)> skip);
  ~CCompileChildFilter();
  CCompileChildFilter(const CCompileChildFilter&) = delete;
  CCompileChildFilter& operator=(const CCompileChildFilter&) = delete;
  // Whether the compile running now leaves `child` out.
  static bool Skips(const CDorvoObj& child);

 private:
  std::function<bool(const CDorvoObj&)> m_skip;
  CCompileChildFilter* m_outer;
};
