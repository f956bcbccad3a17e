// Binding an object again to the library item its link already names (after
// a load, an undo or a paste, or when the item it was bound to gave way to
// another of the same name) makes no new instance: the object keeps what is
// its own, its script above all. Only a link to another name makes the
// object a fresh instance that drops what it held. While a scope lives, the
// binding of its object counts as such a rebinding.
#pragma once

class CDorvoObj;

class CLinkRebindScope {
 public:
  explicit CLinkRebindScope(const CDorvoObj* object);
  ~CLinkRebindScope();
  CLinkRebindScope(const CLinkRebindScope&) = delete;
  CLinkRebindScope& operator=(const CLinkRebindScope&) = delete;

  // Whether `object` is being bound again to the item its link names.
  static bool IsRebinding(const CDorvoObj* object);

 private:
  const CDorvoObj* m_previous;
};
