// The declared form of the cloud operations: method and parameter-kind codes, the
// definition records the registry keeps, and the descriptor tables that stand in for
// annotated record types (one table per record type, members in declaration order).
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <span>
#include <type_traits>

namespace qn::cloud {

// The REST layer's request method, one byte.
enum TRESTRequestMethod : std::uint8_t { rmPOST = 0, rmPUT = 1, rmGET = 2, rmDELETE = 3, rmPATCH = 4 };

// Where a parameter's value goes in the HTTP request, one byte.
enum TRESTRequestParameterKind : std::uint8_t {
  pkCOOKIE = 0,
  pkGETorPOST = 1,
  pkURLSEGMENT = 2,
  pkHTTPHEADER = 3,
  pkREQUESTBODY = 4,
  pkFILE = 5,
  pkQUERY = 6,
};

// One parameter of an operation (a value record, copied freely).
struct TAcAPIParam {
  QString Name;      // member name: the key its value is read by and the placeholder name
  QString RealName;  // wire name when the member name cannot be used; empty otherwise
  TRESTRequestParameterKind RequestKind = pkGETorPOST;
  QString ContentType;
  bool Required = false;
  bool AllowEmpty = false;
  bool IsFileName = false;
  QList<TAcAPIParam> Params;  // the members of a record (or record-array) member

  QString GetRightName() const { return RealName.isEmpty() ? Name : RealName; }
  static TAcAPIParam Create(const QString& AName, bool ARequired) {
    TAcAPIParam p;
    p.Name = AName;
    p.Required = ARequired;
    return p;
  }
  bool operator==(const TAcAPIParam& Other) const;
};

// Element by element: QList's own comparison cannot see the type while it is incomplete.
inline bool AcSameParams(const QList<TAcAPIParam>& Left, const QList<TAcAPIParam>& Right) {
  if (Left.size() != Right.size()) return false;
  for (qsizetype i = 0; i < Left.size(); ++i)
    if (!(Left[i] == Right[i])) return false;
  return true;
}

inline bool TAcAPIParam::operator==(const TAcAPIParam& Other) const {
  return Name == Other.Name && RealName == Other.RealName && RequestKind == Other.RequestKind &&
         ContentType == Other.ContentType && Required == Other.Required && AllowEmpty == Other.AllowEmpty &&
         IsFileName == Other.IsFileName && AcSameParams(Params, Other.Params);
}

// One operation as registered.
struct TAcAPIDefinition {
  QString Path;
  bool UseBaseUrl = true;
  TRESTRequestMethod RequestMethod = rmPOST;
  QList<TAcAPIParam> Params;
  bool operator==(const TAcAPIDefinition& Other) const {
    return Path == Other.Path && UseBaseUrl == Other.UseBaseUrl && RequestMethod == Other.RequestMethod &&
           AcSameParams(Params, Other.Params);
  }
};

// ---- descriptor tables ------------------------------------------------------------------

// The kind of a member's type. The walk takes integers, Booleans (enumeration), short and
// Unicode strings, 64-bit integers, records and dynamic arrays; the rest is ignored.
enum class TAcTypeKind : std::uint8_t {
  tkUnknown,
  tkInteger,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkVariant,
  tkArray,
  tkRecord,
  tkInt64,
  tkDynArray,
  tkUString,
};

// Member annotations. Flags combine.
enum TAcParamFlag : unsigned {
  acRequired = 1u << 0,
  acAllowEmpty = 1u << 1,
  acSkip = 1u << 2,
  acFileName = 1u << 3,
};

struct TAcAnnotations {
  TRESTRequestParameterKind Kind = pkGETorPOST;
  const char* ContentType = "";
  unsigned Flags = 0;
  const char* RealName = "";
  bool Hidden = false;  // not visible to the outside (private): never a parameter
};

struct TAcRecordType;

// Element access of a dynamic array member (QList<E>).
struct TAcArrayAccess {
  int (*Count)(const void* Array);
  const void* (*At)(const void* Array, int Index);
  TAcTypeKind ElementKind;
  const TAcRecordType* (*ElementRecord)();  // for record elements; null otherwise
  const TAcArrayAccess* (*ElementArray)();  // for elements that are arrays themselves; null otherwise
};

// One row of a record type's table.
struct TAcMemberInfo {
  const char* Name;
  void* (*Address)(void* Instance);  // the member inside a record instance
  TAcTypeKind Kind;
  const TAcRecordType* (*Record)();  // the member's record type (tkRecord); null otherwise
  const TAcArrayAccess* Array;       // tkDynArray; null otherwise
  TAcAnnotations Annotations;
};

// A record type: name, type-level annotations and its members.
struct TAcRecordType {
  const char* Name;
  const char* Path;  // APIPathAttribute; null when absent
  bool AbsoluteUrl;  // APIAbsoluteUrlAttribute
  int Method;        // RequestMethodAttribute; -1 when absent
  std::span<const TAcMemberInfo> Members;

  // The member named AName (letter case ignored, as names are looked up); null when none.
  const TAcMemberInfo* FindMember(const QString& AName) const;
};

// The descriptor of record type T: specialised for every described record.
template <class T>
struct TAcRecordInfo;

template <class T>
concept AcDescribed = requires { TAcRecordInfo<T>::Type(); };

template <class T>
struct TAcIsList : std::false_type {};
template <class E>
struct TAcIsList<QList<E>> : std::true_type {
  using Element = E;
};

// The kind of a C++ member type as the walk sees it.
template <class T>
constexpr TAcTypeKind AcKindOf() {
  if constexpr (std::is_same_v<T, bool>) return TAcTypeKind::tkEnumeration;
  else if constexpr (std::is_same_v<T, std::int32_t>) return TAcTypeKind::tkInteger;
  else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, long long>) return TAcTypeKind::tkInt64;
  else if constexpr (std::is_floating_point_v<T>) return TAcTypeKind::tkFloat;
  else if constexpr (std::is_same_v<T, QString>) return TAcTypeKind::tkUString;
  else if constexpr (TAcIsList<T>::value) return TAcTypeKind::tkDynArray;
  else if constexpr (AcDescribed<T>) return TAcTypeKind::tkRecord;
  else if constexpr (std::is_pointer_v<T>) return TAcTypeKind::tkClass;
  else if constexpr (std::is_array_v<T>) return TAcTypeKind::tkArray;
  else return TAcTypeKind::tkUnknown;
}

template <class T>
const TAcRecordType* AcRecordOf() {
  if constexpr (AcDescribed<T>) return &TAcRecordInfo<T>::Type();
  else return nullptr;
}

template <class E>
const TAcArrayAccess* AcArrayOf();

template <class E>
inline const TAcArrayAccess kAcArrayAccess = {
    [](const void* a) { return static_cast<int>(static_cast<const QList<E>*>(a)->size()); },
    [](const void* a, int i) -> const void* { return static_cast<const QList<E>*>(a)->constData() + i; },
    AcKindOf<E>(),
    AcDescribed<E> ? &AcRecordOf<E> : nullptr,
    TAcIsList<E>::value ? &AcArrayOf<E> : nullptr,
};

// The access of a list element type that is a list itself.
template <class E>
const TAcArrayAccess* AcArrayOf() {
  if constexpr (TAcIsList<E>::value) return &kAcArrayAccess<typename TAcIsList<E>::Element>;
  else return nullptr;
}

template <class T>
TAcMemberInfo AcMember(const char* AName, void* (*AAddress)(void*), TAcAnnotations AAnnotations = {}) {
  TAcMemberInfo m{AName, AAddress, AcKindOf<T>(), nullptr, nullptr, AAnnotations};
  if constexpr (AcDescribed<T>) m.Record = &AcRecordOf<T>;
  if constexpr (TAcIsList<T>::value) m.Array = &kAcArrayAccess<typename TAcIsList<T>::Element>;
  return m;
}

}  // namespace qn::cloud

// Declares the descriptor of a record type (after the type's definition).
#define QN_AC_DESCRIBED(T)                          \
  template <>                                       \
  struct qn::cloud::TAcRecordInfo<T> {              \
    static const qn::cloud::TAcRecordType& Type();  \
  }

// Defines the descriptor of record type T, an operation (path, method) or a body record
// (QN_AC_BODY). Inside the member list, QN_AC_M(member, {annotations}) writes one row.
#define QN_AC_RECORD_TYPE(T, PATH, ABSOLUTE, METHOD, ...)                                      \
  const qn::cloud::TAcRecordType& qn::cloud::TAcRecordInfo<T>::Type() {                        \
    using R = T;                                                                                \
    static const qn::cloud::TAcMemberInfo members[] = {__VA_ARGS__};                            \
    static const qn::cloud::TAcRecordType type{#T, PATH, ABSOLUTE, METHOD, std::span(members)}; \
    return type;                                                                                \
  }
#define QN_AC_OPERATION(T, METHOD, PATH, ...) QN_AC_RECORD_TYPE(T, PATH, false, qn::cloud::METHOD, __VA_ARGS__)
#define QN_AC_BODY(T, ...) QN_AC_RECORD_TYPE(T, nullptr, false, -1, __VA_ARGS__)
#define QN_AC_M(MEMBER, ...) \
  qn::cloud::AcMember<decltype(R::MEMBER)>(#MEMBER, [](void* r) -> void* { return &static_cast<R*>(r)->MEMBER; } __VA_OPT__(,) __VA_ARGS__)
