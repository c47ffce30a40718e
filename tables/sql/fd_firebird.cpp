// Firebird databases through the client library, loaded when first needed so that the
// table library itself does not depend on it.
#include "tables/sql/fd_firebird.h"

#include "tables/sql/fd_connection.h"

#include <dlfcn.h>
#include <ibase.h>

#include <QByteArray>

namespace tables::sql {

namespace {

struct TFBClient {
  decltype(&isc_attach_database) attach = nullptr;
  decltype(&isc_detach_database) detach = nullptr;
  decltype(&isc_dsql_execute_immediate) executeImmediate = nullptr;
  decltype(&fb_interpret) interpret = nullptr;
  bool loaded = false;
};

const TFBClient& Client() {
  static const TFBClient client = [] {
    TFBClient c;
    void* lib = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) lib = dlopen("libfbclient.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return c;  // kept loaded for the process: Qt's driver uses it too
    c.attach = reinterpret_cast<decltype(c.attach)>(dlsym(lib, "isc_attach_database"));
    c.detach = reinterpret_cast<decltype(c.detach)>(dlsym(lib, "isc_detach_database"));
    c.executeImmediate = reinterpret_cast<decltype(c.executeImmediate)>(dlsym(lib, "isc_dsql_execute_immediate"));
    c.interpret = reinterpret_cast<decltype(c.interpret)>(dlsym(lib, "fb_interpret"));
    c.loaded = c.attach && c.detach && c.executeImmediate && c.interpret;
    return c;
  }();
  return client;
}

bool Failed(const ISC_STATUS* status) { return status[0] == 1 && status[1] != 0; }

TFDErrorKind KindOf(ISC_STATUS code) {
  switch (code) {
    case isc_login:
      return TFDErrorKind::UserPwdInvalid;
    case isc_network_error:
    case isc_net_connect_err:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_conn_lost:
    case isc_att_shutdown:
    case isc_shutdown:
    case isc_unavailable:
      return TFDErrorKind::ServerGone;
    case isc_io_error:
      return TFDErrorKind::NotFound;
    default:
      return TFDErrorKind::Other;
  }
}

// The client library's message lines of a status vector, joined.
QString MessageOf(const ISC_STATUS* status) {
  QString text;
  char buffer[1024];
  const ISC_STATUS* cursor = status;
  while (Client().interpret(buffer, sizeof buffer, &cursor) > 0) {
    if (!text.isEmpty()) text += u'\n';
    text += QString::fromLocal8Bit(buffer);
  }
  return text;
}

[[noreturn]] void Raise(const ISC_STATUS* status) {
  throw EFDDBEngineException(KindOf(status[1]), MessageOf(status), QString::number(status[1]));
}

// A text between apostrophes in Firebird SQL.
QByteArray Quoted(const QString& text) {
  QByteArray bytes = text.toUtf8();
  bytes.replace('\'', "''");
  return '\'' + bytes + '\'';
}

void AddDpbItem(QByteArray& dpb, char tag, const QByteArray& value) {
  if (value.size() > 255) throw EFDDBEngineException(TFDErrorKind::Other, QStringLiteral("Firebird: parameter too long"));
  dpb.append(tag);
  dpb.append(static_cast<char>(value.size()));
  dpb.append(value);
}

}  // namespace

bool FBClientAvailable() { return Client().loaded; }

QString FBConnectionString(const TFBDatabaseRef& ref) {
  if (ref.Host.isEmpty()) return ref.Path;
  return ref.Port.isEmpty() ? ref.Host + u':' + ref.Path : ref.Host + u'/' + ref.Port + u':' + ref.Path;
}

void FBEnsureDatabase(const TFBDatabaseRef& ref, bool create) {
  const TFBClient& client = Client();
  if (!client.loaded)
    throw EFDDBEngineException(TFDErrorKind::Other, QStringLiteral("Firebird client library (libfbclient) not available"));
  const QByteArray target = FBConnectionString(ref).toUtf8();

  QByteArray dpb(1, static_cast<char>(isc_dpb_version1));
  if (!ref.User.isEmpty()) AddDpbItem(dpb, isc_dpb_user_name, ref.User.toUtf8());
  if (!ref.Password.isEmpty()) AddDpbItem(dpb, isc_dpb_password, ref.Password.toUtf8());
  AddDpbItem(dpb, isc_dpb_lc_ctype, "UTF8");
  if (ref.ConnectTimeoutSeconds > 0) {
    // A four-byte little-endian number, as the client library reads it.
    QByteArray seconds(4, '\0');
    for (int i = 0; i < 4; ++i) seconds[i] = static_cast<char>((ref.ConnectTimeoutSeconds >> (8 * i)) & 0xFF);
    AddDpbItem(dpb, isc_dpb_connect_timeout, seconds);
  }

  ISC_STATUS_ARRAY status{};
  isc_db_handle db = 0;
  if (client.attach(status, static_cast<short>(target.size()), target.constData(), &db, static_cast<short>(dpb.size()),
                    dpb.constData()) == 0 &&
      !Failed(status)) {
    client.detach(status, &db);
    return;
  }
  if (!create || status[1] != isc_io_error) Raise(status);

  // The database does not exist: create it. The statement names the user and password
  // itself (it attaches nowhere first); they are quoted, never logged.
  QByteArray statement = "CREATE DATABASE " + Quoted(QString::fromUtf8(target));
  if (!ref.User.isEmpty()) statement += " USER " + Quoted(ref.User);
  if (!ref.Password.isEmpty()) statement += " PASSWORD " + Quoted(ref.Password);
  statement += " DEFAULT CHARACTER SET UTF8";
  ISC_STATUS_ARRAY createStatus{};
  isc_db_handle created = 0;
  isc_tr_handle transaction = 0;
  const ISC_STATUS result = client.executeImmediate(createStatus, &created, &transaction, 0, statement.constData(),
                                                    SQL_DIALECT_V6, nullptr);
  statement.fill('\0');
  if (result != 0 || Failed(createStatus)) Raise(createStatus);
  client.detach(createStatus, &created);
}

}  // namespace tables::sql
