#include "office/spreadsheet/automation.h"

#include <QHash>

namespace qn {

namespace {

struct Omitted {};
struct Null {};

QHash<QString, TAutomationServer>& Servers() {
  static QHash<QString, TAutomationServer> servers;
  return servers;
}

}  // namespace

}  // namespace qn

Q_DECLARE_METATYPE(qn::Omitted)
Q_DECLARE_METATYPE(qn::Null)

namespace qn {

TAutoRef TAutoObject::Object(const QString& member, const QVariantList& args) { return AutoObjectOf(Get(member, args)); }

TAutoRef AutoObjectOf(const QVariant& value) {
  return value.metaType() == QMetaType::fromType<TAutoRef>() ? value.value<TAutoRef>() : nullptr;
}

QVariant AutoValue(const TAutoRef& object) { return QVariant::fromValue(object); }
QVariant AutoOmitted() { return QVariant::fromValue(Omitted()); }
QVariant AutoNull() { return QVariant::fromValue(Null()); }
bool IsAutoOmitted(const QVariant& value) { return value.metaType() == QMetaType::fromType<Omitted>(); }
bool IsAutoNull(const QVariant& value) { return value.metaType() == QMetaType::fromType<Null>(); }

void RegisterAutomationServer(const QString& progId, TAutomationServer server) { Servers().insert(progId, std::move(server)); }
void UnregisterAutomationServer(const QString& progId) { Servers().remove(progId); }

const TAutomationServer* FindAutomationServer(const QString& progId) {
  auto it = Servers().constFind(progId);
  return it == Servers().constEnd() ? nullptr : &it.value();
}

}  // namespace qn
