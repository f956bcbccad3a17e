// One list of a class's fields that drives both copying and comparing them,
// so that a field added to the class cannot be forgotten in one of the two.
//
//   const auto& CThing::Fields() {
//     static constexpr auto kFields = MakeFieldList(&CThing::m_width, &CThing::m_name);
//     return kFields;
//   }
//   void CThing::CopyFrom(const CThing& o) { Fields().Copy(*this, o); }
//   bool CThing::IsEqual(const CThing& o) const { return Fields().Equal(*this, o); }
#pragma once

#include <tuple>

template <class T, class... M>
class FieldList {
 public:
  constexpr explicit FieldList(M T::*... fields) : m_fields(fields...) {}

  void Copy(T& to, const T& from) const {
    std::apply([&](auto... field) { ((to.*field = from.*field), ...); }, m_fields);
  }
  bool Equal(const T& a, const T& b) const {
    return std::apply([&](auto... field) { return ((a.*field == b.*field) && ...); }, m_fields);
  }

 private:
  std::tuple<M T::*...> m_fields;
};

template <class T, class... M>
constexpr FieldList<T, M...> MakeFieldList(M T::*... fields) {
  return FieldList<T, M...>(fields...);
}
