// CSmartHandle<T>: one 32-bit word that refers to shared content through a
// process-wide registry per content type. The registry keeps the pointer and
// a reference count; content is destroyed when its last counted handle goes.
//
// The low 31 bits index the registry (0 is the null handle). The top bit
// marks a weak handle: it resolves like any other but holds no reference, so
// it may outlive its content (it then resolves to whatever later takes the
// freed index, or to nothing).
//
// Content classes are destroyed through SmartHandleTraits<T>::Destroy, which
// calls the class's own Destroy() (clean-up, then delete) unless specialised.
// A class made in great numbers may keep its registry index itself
// (kIntrusiveIndex with GetIndex/SetIndex in its traits), which spares the
// registry's pointer-to-index map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

template <class T>
struct SmartHandleTraits {
  static void Destroy(T* p) { p->Destroy(); }
};

// Whether the traits of T say that T keeps its own registry index.
template <class T>
constexpr bool kSmartHandleIntrusiveIndex = requires { requires SmartHandleTraits<T>::kIntrusiveIndex; };

template <class T>
class CSmartHandle {
 public:
  static constexpr std::uint32_t kWeakBit = 0x80000000u;
  static constexpr std::uint32_t kIndexMask = 0x7FFFFFFFu;

  struct PointerAndRef {
    T* pointer;
    int count;  // references while in use; next free index while free
  };

  // The registry of one content type.
  class Statics {
   public:
    Statics() { entries.push_back({nullptr, 0}); }
    ~Statics() {
      // Content still referenced at exit is destroyed once, here. The entry
      // is cleared first so that a destroy hook releasing other handles of
      // this type sees a consistent registry.
      for (std::size_t i = 1; i < entries.size(); ++i) {
        T* p = entries[i].pointer;
        if (!p) continue;
        entries[i] = {nullptr, 0};
        Forget(p);
        SmartHandleTraits<T>::Destroy(p);
      }
      s_dead = true;
    }
    Statics(const Statics&) = delete;
    Statics& operator=(const Statics&) = delete;

    void Remember(T* p, int index) {
      if constexpr (kSmartHandleIntrusiveIndex<T>) {
        SmartHandleTraits<T>::SetIndex(p, index);
      } else {
        reverse[p] = index;
      }
    }
    void Forget(T* p) {
      if constexpr (kSmartHandleIntrusiveIndex<T>) {
        SmartHandleTraits<T>::SetIndex(p, 0);
      } else {
        reverse.erase(p);
      }
    }
    int IndexOf(const T* p) const {
      if constexpr (kSmartHandleIntrusiveIndex<T>) {
        return SmartHandleTraits<T>::GetIndex(p);
      } else {
        auto it = reverse.find(p);
        return it == reverse.end() ? 0 : it->second;
      }
    }

    std::vector<PointerAndRef> entries;
    std::unordered_map<const T*, int> reverse;
    int freeHead = 0;
  };

  // ---- registry operations ----
  static int Add(T* p, bool addRef) {
    if (!p || s_dead) return 0;
    Statics& s = Registry();
    int index;
    if (s.freeHead != 0) {
      index = s.freeHead;
      s.freeHead = s.entries[std::size_t(index)].count;
    } else {
      index = int(s.entries.size());
      s.entries.push_back({nullptr, 0});
    }
    s.entries[std::size_t(index)] = {p, addRef ? 1 : 0};
    s.Remember(p, index);
    return index;
  }

  static int Find(T* p, bool addRef) {
    if (!p || s_dead) return 0;
    Statics& s = Registry();
    const int index = s.IndexOf(p);
    if (index == 0) return 0;
    if (addRef) AddRef(index);
    return index;
  }

  static int FindOrAdd(T* p, bool addRef) {
    if (!p) return 0;
    int i = Find(p, addRef);
    return i != 0 ? i : Add(p, addRef);
  }

  static void AddRef(int i) {
    if (i <= 0 || s_dead) return;
    Statics& s = Registry();
    if (std::size_t(i) < s.entries.size() && s.entries[std::size_t(i)].pointer) ++s.entries[std::size_t(i)].count;
  }

  static void Release(int i) {
    if (i <= 0 || s_dead) return;
    Statics& s = Registry();
    if (std::size_t(i) >= s.entries.size()) return;
    PointerAndRef& e = s.entries[std::size_t(i)];
    T* p = e.pointer;
    if (!p) return;
    if (--e.count >= 1) return;
    e = {nullptr, s.freeHead};
    s.freeHead = i;
    s.Forget(p);
    SmartHandleTraits<T>::Destroy(p);
  }

  static T* Lookup(int i) {
    if (i <= 0 || s_dead) return nullptr;
    Statics& s = Registry();
    return std::size_t(i) < s.entries.size() ? s.entries[std::size_t(i)].pointer : nullptr;
  }

  // Reference count of an index (0 for a free or invalid one); for tests and
  // diagnostics.
  static int GetRefCount(int i) {
    if (i <= 0 || s_dead) return 0;
    Statics& s = Registry();
    return std::size_t(i) < s.entries.size() && s.entries[std::size_t(i)].pointer ? s.entries[std::size_t(i)].count : 0;
  }

  // ---- handle ----
  CSmartHandle() = default;
  explicit CSmartHandle(T* p) : m_word(std::uint32_t(FindOrAdd(p, true))) {}
  CSmartHandle(const CSmartHandle& o) : m_word(o.m_word) {
    if (!o.IsWeak()) AddRef(o.GetIndex());
  }
  CSmartHandle(CSmartHandle&& o) noexcept : m_word(o.m_word) { o.m_word = 0; }
  ~CSmartHandle() { ReleaseWord(m_word); }

  CSmartHandle& operator=(const CSmartHandle& o) {
    if (this == &o) return *this;
    if (!o.IsWeak()) AddRef(o.GetIndex());
    std::uint32_t old = m_word;
    m_word = o.m_word;
    ReleaseWord(old);
    return *this;
  }
  CSmartHandle& operator=(CSmartHandle&& o) noexcept {
    if (this == &o) return *this;
    std::uint32_t old = m_word;
    m_word = o.m_word;
    o.m_word = 0;
    ReleaseWord(old);
    return *this;
  }
  CSmartHandle& operator=(T* p) {
    SetPointer(p);
    return *this;
  }

  void SetPointer(T* p) {
    if (!p) {
      Reset();
      return;
    }
    std::uint32_t old = m_word;
    m_word = std::uint32_t(FindOrAdd(p, true));
    ReleaseWord(old);
  }

  void Reset() {
    std::uint32_t old = m_word;
    m_word = 0;
    ReleaseWord(old);
  }

  T* GetPointer() const { return Lookup(GetIndex()); }
  T* operator->() const { return GetPointer(); }
  T& operator*() const { return *GetPointer(); }
  bool IsNull() const { return GetPointer() == nullptr; }
  int GetIndex() const { return int(m_word & kIndexMask); }
  std::uint32_t GetWord() const { return m_word; }
  bool IsWeak() const { return (m_word & kWeakBit) != 0; }

  // A weak handle to the same content: it holds no reference.
  CSmartHandle GetWeak() const {
    CSmartHandle h;
    if (GetIndex() != 0) h.m_word = std::uint32_t(GetIndex()) | kWeakBit;
    return h;
  }
  // A counted handle to what this handle resolves to now.
  CSmartHandle GetStrong() const {
    CSmartHandle h;
    if (GetPointer()) {
      h.m_word = std::uint32_t(GetIndex());
      AddRef(GetIndex());
    }
    return h;
  }

  friend bool operator==(const CSmartHandle& a, const CSmartHandle& b) { return a.GetIndex() == b.GetIndex(); }

  // Every handle operation asks for the registry: the hot path is one load;
  // the first call makes it.
  static Statics& Registry() {
    if (Statics* r = s_registry) [[likely]]
      return *r;
    return MakeRegistry();
  }

 private:
  static void ReleaseWord(std::uint32_t w) {
    if ((w & kWeakBit) == 0) Release(int(w & kIndexMask));
  }

  // Set once the registry has been destroyed at exit; from then on every
  // operation does nothing (content of other types destroyed later may still
  // release handles of this one).
  static inline bool s_dead = false;
  static inline Statics* s_registry = nullptr;

  [[gnu::noinline]] static Statics& MakeRegistry() {
    static Statics s;
    s_registry = &s;
    return s;
  }

  std::uint32_t m_word = 0;
};
