// The value rules of the cloud client: reading record members by name, nested records as
// JSON objects, arrays as JSON arrays, parameter texts, and the request builder.
#include "common/qn_error.h"
#include "utilities/cloud/api/ac_client_access.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace qn::cloud {

namespace {

// Compact JSON text of a string; non-ASCII stays raw UTF-8.
QByteArray JsonQuote(const QString& text) {
  QByteArray out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char c : text.toUtf8()) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += QByteArray("\\u00") + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

// A 64-bit member may be declared long or long long; both are read by their bytes.
qint64 ReadInt64(const void* address) {
  qint64 value;
  std::memcpy(&value, address, sizeof value);
  return value;
}

QString NotValued(const QString& name, const char* typeName) {
  return QStringLiteral("Param [%1] not valued for [%2]").arg(name, QString::fromUtf8(typeName));
}

}  // namespace

TAcValue TAcClientAccess::GetMemberValue(const void* Instance, const TAcRecordType& RecordType,
                                         const TAcAPIParam& Param) {
  const TAcMemberInfo* member = RecordType.FindMember(Param.Name);
  if (!member) return {};
  const void* address = member->Address(const_cast<void*>(Instance));
  switch (member->Kind) {
    case TAcTypeKind::tkDynArray:
      if (!member->Array) return {};
      return BuildJsonArray(address, *member->Array, Param);
    case TAcTypeKind::tkRecord:
      return BuildJsonObject(address, *member->Record(), Param);
    case TAcTypeKind::tkUString:
      return *static_cast<const QString*>(address);
    case TAcTypeKind::tkEnumeration:
      return *static_cast<const bool*>(address);
    case TAcTypeKind::tkInteger:
      return *static_cast<const qint32*>(address);
    case TAcTypeKind::tkInt64:
      return ReadInt64(address);
    default:
      return {};
  }
}

TAcJsonObjectText TAcClientAccess::BuildJsonObject(const void* Instance, const TAcRecordType& RecordType,
                                                   const TAcAPIParam& Param) {
  QByteArray out = "{";
  bool first = true;
  const auto add = [&](const QString& name, const QByteArray& json) {
    if (!first) out += ',';
    first = false;
    out += JsonQuote(name) + ':' + json;
  };
  for (const TAcAPIParam& p : Param.Params) {
    const QString name = p.GetRightName();
    const TAcValue value = GetMemberValue(Instance, RecordType, p);
    const bool empty = std::holds_alternative<std::monostate>(value);
    if (empty && p.Required && !p.AllowEmpty) throw EQnError(NotValued(name, RecordType.Name));
    if (empty && !p.AllowEmpty) continue;
    if (empty || std::holds_alternative<QString>(value)) {
      const QString text = empty ? QString() : std::get<QString>(value);
      if (!text.isEmpty() || p.AllowEmpty) add(name, JsonQuote(text));
    } else if (const bool* b = std::get_if<bool>(&value)) {
      add(name, *b ? "true" : "false");
    } else if (const qint32* i = std::get_if<qint32>(&value)) {
      add(name, QByteArray::number(*i));
    } else if (const qint64* l = std::get_if<qint64>(&value)) {
      add(name, QByteArray::number(*l));
    } else if (const TAcJsonObjectText* o = std::get_if<TAcJsonObjectText>(&value)) {
      add(name, o->Text);
    } else if (const TAcJsonArrayText* a = std::get_if<TAcJsonArrayText>(&value)) {
      add(name, a->Text);
    }
  }
  out += '}';
  return {out};
}

TAcValue TAcClientAccess::BuildJsonArray(const void* Value, const TAcArrayAccess& Array, const TAcAPIParam& Param) {
  const int count = Array.Count(Value);
  if (count == 0) return {};
  QByteArray out = "[";
  bool first = true;
  const auto add = [&](const QByteArray& json) {
    if (!first) out += ',';
    first = false;
    out += json;
  };
  for (int i = 0; i < count; ++i) {
    const void* element = Array.At(Value, i);
    switch (Array.ElementKind) {
      case TAcTypeKind::tkRecord:
        add(BuildJsonObject(element, *Array.ElementRecord(), Param).Text);
        break;
      case TAcTypeKind::tkUString: {
        const QString& text = *static_cast<const QString*>(element);
        if (!text.isEmpty() || Param.AllowEmpty) add(JsonQuote(text));
        break;
      }
      case TAcTypeKind::tkEnumeration:
        add(*static_cast<const bool*>(element) ? "true" : "false");
        break;
      case TAcTypeKind::tkInteger:
        add(QByteArray::number(*static_cast<const qint32*>(element)));
        break;
      case TAcTypeKind::tkInt64:
        add(QByteArray::number(ReadInt64(element)));
        break;
      case TAcTypeKind::tkDynArray:
        if (Array.ElementArray) {
          const TAcValue inner = BuildJsonArray(element, *Array.ElementArray(), Param);
          if (const TAcJsonArrayText* a = std::get_if<TAcJsonArrayText>(&inner)) add(a->Text);
        }
        break;
      default:
        break;  // other element types are not sent
    }
  }
  out += ']';
  return TAcJsonArrayText{out};
}

QString TAcClientAccess::GetParamTextOf(const TAcRecordType& AType, const void* AData, const TAcAPIParam& AParam) {
  const TAcValue value = GetMemberValue(AData, AType, AParam);
  if (const QString* s = std::get_if<QString>(&value)) return *s;
  if (const bool* b = std::get_if<bool>(&value)) return *b ? QStringLiteral("true") : QStringLiteral("false");
  if (const qint32* i = std::get_if<qint32>(&value)) return QString::number(*i);
  if (const qint64* l = std::get_if<qint64>(&value)) return QString::number(*l);
  if (const TAcJsonObjectText* o = std::get_if<TAcJsonObjectText>(&value)) return QString::fromUtf8(o->Text);
  return {};
}

bool TAcClientAccess::SetMemberTextOf(const TAcRecordType& AType, void* AData, const QString& AName,
                                      const QString& AValue) {
  const TAcMemberInfo* member = AType.FindMember(AName);
  if (!member || member->Kind != TAcTypeKind::tkUString || member->Annotations.Hidden) return false;
  *static_cast<QString*>(member->Address(AData)) = AValue;
  return true;
}

void TAcClientAccess::PrepareRequestOf(const TAcRecordType& AType, const void* AData) {
  TAcAPIDefinition definition;
  if (!APIDictionary().FindDefinition(AType, definition)) {
    throw EQnError(QStringLiteral("No API registered for [%1]").arg(QString::fromUtf8(AType.Name)));
  }
  FRequest = TAcRESTRequest();
  FRequest.ClientBaseUrl = definition.UseBaseUrl ? FBaseUrl + definition.Path : definition.Path;
  FRequest.Accept = QStringLiteral("application/json");
  FRequest.DefaultContentType = QStringLiteral("application/x-www-form-urlencoded");
  FRequest.Method = definition.RequestMethod;

  QString fileName;
  qsizetype fileParam = -1;
  for (const TAcAPIParam& p : definition.Params) {
    const QString wireName = p.GetRightName();
    const QString text = GetParamTextOf(AType, AData, p);
    if (p.IsFileName) {
      fileName = text;
      continue;
    }
    if (text.isEmpty() && p.Required && !p.AllowEmpty) throw EQnError(NotValued(wireName, AType.Name));
    if (text.isEmpty() && !p.AllowEmpty) continue;

    TAcRESTRequestParameter param;
    param.Name = wireName;
    param.Value = text;
    param.Kind = p.RequestKind;
    param.ContentType = p.ContentType;
    if (p.RequestKind == pkHTTPHEADER && p.Name.compare(QLatin1StringView("Authorization"), Qt::CaseInsensitive) == 0) {
      param.DoNotEncode = true;
    } else if (p.RequestKind == pkFILE) {
      QFile file(text);
      if (!file.open(QIODevice::ReadOnly)) {
        throw EQnError(QStringLiteral("Impossibile aprire il file \"%1\": %2").arg(text, file.errorString()));
      }
      param.Bytes = file.readAll();
      file.close();
      param.Name = QStringLiteral("file");
      param.Value = QFileInfo(text).fileName();
      if (p.ContentType.compare(QLatin1StringView("multipart/form-data"), Qt::CaseInsensitive) == 0) {
        param.IsFile = true;
      } else {
        param.Kind = pkREQUESTBODY;
      }
      fileParam = FRequest.Params.size();
    } else if (p.RequestKind == pkREQUESTBODY) {
      param.Bytes = text.toUtf8();
    }
    FRequest.Params.append(param);
  }
  if (fileParam >= 0 && !fileName.isEmpty()) FRequest.Params[fileParam].Value = fileName;
}

}  // namespace qn::cloud
