// Key comparison of the runtime's collections: the comparer interface, the default
// comparison of each key type and the module-wide registry of class comparers.
#pragma once

#include <QString>

#include <compare>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace qn {

// A comparison of two keys: negative, zero or positive.
template <class K>
class IQnComparer {
 public:
  using KeyType = K;
  virtual ~IQnComparer() = default;
  virtual int Compare(const K& Left, const K& Right) const = 0;
};

template <class K>
using TQnComparerRef = std::shared_ptr<const IQnComparer<K>>;

// Keys and values that are objects: pointers to class types. Only these can be owned by
// a collection; owning one means deleting it when its item goes.
template <class T>
inline constexpr bool kQnIsObject = std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>;

template <class T>
void QnFreeObject(T& Object) noexcept {
  if constexpr (kQnIsObject<T>) {
    delete Object;
    Object = nullptr;
  }
}

// The platform's default comparison of K: texts ordinal and case-sensitive (UTF-16 code
// units), numbers by value, objects and other pointers by identity (address order).
template <class K>
int QnDefaultCompare(const K& Left, const K& Right) {
  if constexpr (std::is_same_v<K, QString>) {
    return QString::compare(Left, Right, Qt::CaseSensitive);
  } else if constexpr (std::is_same_v<K, std::string>) {
    return Left.compare(Right);
  } else if constexpr (std::is_pointer_v<K>) {
    return std::less<K>()(Left, Right) ? -1 : (std::less<K>()(Right, Left) ? 1 : 0);
  } else if constexpr (std::three_way_comparable<K>) {
    const auto order = Left <=> Right;
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
  } else if constexpr (requires { Left < Right; }) {
    return Left < Right ? -1 : (Right < Left ? 1 : 0);
  } else if constexpr (std::has_unique_object_representations_v<K>) {
    // A plain record without operators: by its bytes, as the platform's default does.
    return std::memcmp(&Left, &Right, sizeof(K));
  } else {
    // Reached only when a collection of such keys has neither a compare function nor an
    // override of its comparison.
    throw std::logic_error(std::string("no default comparison for the key type ") + typeid(K).name());
  }
}

template <class K>
class TQnDefaultComparer final : public IQnComparer<K> {
 public:
  int Compare(const K& Left, const K& Right) const override { return QnDefaultCompare(Left, Right); }
};

// A comparer made from a function, for the custom comparers that callers set.
template <class K>
class TQnComparer final : public IQnComparer<K> {
 public:
  using TCompare = std::function<int(const K&, const K&)>;
  explicit TQnComparer(TCompare Compare) : FCompare(std::move(Compare)) {}
  static TQnComparerRef<K> Construct(TCompare Compare) {
    return std::make_shared<const TQnComparer<K>>(std::move(Compare));
  }
  int Compare(const K& Left, const K& Right) const override { return FCompare(Left, Right); }

 private:
  TCompare FCompare;  // the caller's comparison
};

namespace detail {

// Looks the key type's name up in this module's registry; on the first request for a type it
// runs Search and stores its outcome, also an empty one, so the search runs once per type.
std::shared_ptr<const void> LookupClassComparer(const char* TypeName,
                                                std::shared_ptr<const void> (*Search)());

// A class comparer written for a base class, used for keys of a derived class.
template <class K, class B>
class TQnBaseClassComparer final : public IQnComparer<K> {
 public:
  explicit TQnBaseClassComparer(TQnComparerRef<B> Base) : FBase(std::move(Base)) {}
  int Compare(const K& Left, const K& Right) const override { return FBase->Compare(Left, Right); }

 private:
  TQnComparerRef<B> FBase;  // the comparer the class gave
};

template <class C>
concept HasCustomComparer = requires { C::GetCustomComparer(); };

// Calls the key class's GetCustomComparer (a static function without parameters returning a
// shared comparer of the class or of a base class). A throwing call leaves the class without one.
template <class K>
std::shared_ptr<const void> SearchClassComparer() {
  using C = std::remove_cv_t<std::remove_pointer_t<K>>;
  if constexpr (HasCustomComparer<C>) {
    using Result = decltype(C::GetCustomComparer());
    using B = typename Result::element_type::KeyType;
    static_assert(std::is_convertible_v<K, B>, "GetCustomComparer must compare the class or a base of it");
    try {
      TQnComparerRef<B> comparer = C::GetCustomComparer();
      if (!comparer) return nullptr;
      if constexpr (std::is_same_v<K, B>)
        return comparer;
      else
        return std::make_shared<const TQnBaseClassComparer<K, B>>(std::move(comparer));
    } catch (...) {
      return nullptr;
    }
  } else {
    return nullptr;
  }
}

}  // namespace detail

// The registered comparer of an object key type (its class's GetCustomComparer), or nullptr.
// Keys that are not objects have none.
template <class K>
TQnComparerRef<K> ClassCustomComparer() {
  if constexpr (kQnIsObject<K>) {
    return std::static_pointer_cast<const IQnComparer<K>>(
        detail::LookupClassComparer(typeid(K).name(), &detail::SearchClassComparer<K>));
  } else {
    return nullptr;
  }
}

}  // namespace qn
