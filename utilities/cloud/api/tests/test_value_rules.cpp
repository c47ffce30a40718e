// The value rules: parameter texts of top-level members, JSON bodies from nested records and
// arrays, and the refusals of the request builder, all before anything is sent.
#include "common/qn_error.h"
#include "platform/win/registry.h"
#include "utilities/cloud/api/ac_api_definitions.h"
#include "utilities/cloud/api/ac_client_access.h"
#include "utilities/cloud/api/json_path.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace qn::cloud;

namespace rules {
struct TTags {
  QList<QString> plain;
  QList<QString> kept;  // AllowEmpty
  QList<QList<QString>> nested;
};
struct TTwice {
  QString Authorization;
  TFiles_Update_NodesRequest one;
  TFiles_Update_NodesRequest two;  // the same body type again
};
}  // namespace rules
QN_AC_DESCRIBED(rules::TTags);
QN_AC_DESCRIBED(rules::TTwice);
QN_AC_BODY(rules::TTags, QN_AC_M(plain), QN_AC_M(kept, {.Flags = acAllowEmpty}), QN_AC_M(nested))
QN_AC_OPERATION(rules::TTwice, rmPOST, "rules/twice", QN_AC_M(Authorization, {.Kind = pkHTTPHEADER}), QN_AC_M(one),
                QN_AC_M(two))

namespace {

// The text of the top-level parameter named AName of a registered operation.
template <class T>
QString ParamText(const T& data, const QString& name, TAcAPIDictionary& dictionary = APIDictionary()) {
  TAcAPIDefinition d;
  EXPECT_TRUE(dictionary.FindDefinition(TAcRecordInfo<T>::Type(), d));
  for (const TAcAPIParam& p : d.Params)
    if (p.Name == name) return TAcClientAccess::GetParamTextOf(TAcRecordInfo<T>::Type(), &data, p);
  ADD_FAILURE() << "no parameter " << name.toStdString();
  return {};
}

template <class T>
QString PrepareError(const T& data) {
  TAcClientAccess client;
  client.SetBaseUrl(QStringLiteral("https://127.0.0.1:9/"));
  try {
    client.PrepareRequest(data);
  } catch (const qn::EQnError& e) {
    return e.message();
  }
  return {};
}

}  // namespace

TEST(CloudValueRules, TopLevelTexts) {
  TAcAPI_Tenants_DeleteTenant del;
  EXPECT_EQ(ParamText(del, "version"), "0");
  del.version = -7;
  EXPECT_EQ(ParamText(del, "version"), "-7");
  TAcAPI_Tenants_FetchChildren children;
  EXPECT_EQ(ParamText(children, "allow_deleted"), "false");
  children.allow_deleted = true;
  EXPECT_EQ(ParamText(children, "allow_deleted"), "true");
  EXPECT_EQ(ParamText(children, "order"), "");
  TAcAPI_Tenants_SetMFAStatus mfa;
  EXPECT_EQ(ParamText(mfa, "body"), R"({"enabled":false})");
  // A JSON array member has no text of its own.
  TAcAPI_Tenants_NewTenant tenant;
  tenant.body.name = "Ditta";
  tenant.body.parent_id = "p";
  tenant.body.kind = "customer";
  tenant.body.update_lock.enabled = true;  // Skip: never sent
  tenant.body.contact.types = {"billing"};
  EXPECT_EQ(ParamText(tenant, "body"),
            R"({"name":"Ditta","parent_id":"p","kind":"customer","contact":{"types":["billing"],"email_confirmed":false},)"
            R"("enabled":false,"ancestral_access":false,"settings":{"enhanced_security":false}})");
}

TEST(CloudValueRules, JsonBodies) {
  TAcAPI_Files_Links links;
  links.body.link.recipients = {{"a@b.it"}, {""}, {"è@c.it"}};
  links.body.link.locale = "it";
  links.body.link.ttl = 1;
  links.body.link.access_restriction = "public";
  EXPECT_EQ(ParamText(links, "body"),
            QString::fromUtf8(R"({"link":{"recipients":[{"email":"a@b.it"},{},{"email":"è@c.it"}],"locale":"it",)"
                              R"("ttl":1,"access_restriction":"public","single_use":false}})"));

  // Arrays of text: empty texts dropped unless AllowEmpty; no elements, no member.
  TAcAPIDictionary dictionary;
  dictionary.RegisterAPI<rules::TTags>();
  TAcAPIDefinition d;
  ASSERT_TRUE(dictionary.FindDefinition(TAcRecordInfo<rules::TTags>::Type(), d));
  TAcAPIParam holder;
  holder.Params = d.Params;
  rules::TTags tags;
  tags.plain = {"a", "", "b"};
  tags.kept = {"a", "", "b"};
  EXPECT_EQ(TAcClientAccess::BuildJsonObject(&tags, TAcRecordInfo<rules::TTags>::Type(), holder).Text,
            R"({"plain":["a","b"],"kept":["a","","b"]})");
  tags.plain.clear();
  EXPECT_EQ(TAcClientAccess::BuildJsonObject(&tags, TAcRecordInfo<rules::TTags>::Type(), holder).Text,
            R"({"kept":["a","","b"]})");
  // Arrays of arrays: each inner one nested, an inner one without elements left out.
  tags.nested = {{"x", "y"}, {}, {"z"}};
  EXPECT_EQ(TAcClientAccess::BuildJsonObject(&tags, TAcRecordInfo<rules::TTags>::Type(), holder).Text,
            R"({"kept":["a","","b"],"nested":[["x","y"],["z"]]})");
  tags.nested.clear();
  // Quotes, backslashes and control characters are escaped.
  tags.kept = {"a\"b\\c\n\x01"};
  const QByteArray text = TAcClientAccess::BuildJsonObject(&tags, TAcRecordInfo<rules::TTags>::Type(), holder).Text;
  EXPECT_EQ(QJsonDocument::fromJson(text)["kept"][0].toString(), "a\"b\\c\n\x01");

  // A body type met twice in one registration: the second object is "{}".
  dictionary.RegisterAPI<rules::TTwice>();
  rules::TTwice twice;
  twice.one.name = "uno";
  twice.two.name = "due";
  EXPECT_EQ(ParamText(twice, "one", dictionary), R"({"name":"uno"})");
  EXPECT_EQ(ParamText(twice, "two", dictionary), "{}");
}

TEST(CloudValueRules, RefusalsName) {
  struct Case {
    const char* what;
    QString error;
    const char* expected;
  };
  TAcAPI_Files_Delete del;
  del.Authorization = "Bearer x";
  TAcAPI_Files_Info info;  // node_uuid may be empty, Authorization may not
  TAcAPI_Users_UpdateUserAccessPolicies policies;
  policies.Authorization = "Bearer x";
  policies.user_id = "u";
  policies.body.timestamp = "t";
  TAcAPI_Tenants_SetOfferingItems offering;
  offering.Authorization = "Bearer x";
  offering.tenant_id = "t";
  TAcAPI_Files_NewFolder folder;  // empty required text inside a body: left out, no error
  folder.Authorization = "Bearer x";
  TAcAPI_Idp_RequestToken token;
  token.grant_type = "client_credentials";
  TAcAPI_Idp_RevokeToken revoke;
  revoke.token = "t";
  TAcAPI_Applications_SetTenantApplication binding;  // AllowEmpty body
  binding.Authorization = "Bearer x";
  binding.application_id = "a";
  binding.tenant_id = "t";
  const Case cases[] = {
      {"required URL segment", PrepareError(del), "Param [node_uuid] not valued for [TAcAPI_Files_Delete]"},
      {"empty Authorization", PrepareError(info), "Param [Authorization] not valued for [TAcAPI_Files_Info]"},
      {"required empty array", PrepareError(policies), "Param [items] not valued for [TUsers_UpdateUserAccessPolicies_Body]"},
      {"required text body", PrepareError(offering), "Param [body] not valued for [TAcAPI_Tenants_SetOfferingItems]"},
      {"empty nested text", PrepareError(folder), ""},
      {"token without Authorization", PrepareError(token), ""},
      {"revoke without Authorization", PrepareError(revoke), ""},
      {"AllowEmpty body", PrepareError(binding), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error.toStdString(), c.expected) << c.what;

  TAcClientAccess client;
  client.PrepareRequest(folder);
  ASSERT_EQ(client.Request().Params.size(), 2);
  EXPECT_EQ(client.Request().Params[1].Bytes, R"({"sync_and_share_node":{}})");
  client.PrepareRequest(binding);
  ASSERT_EQ(client.Request().Params.size(), 4);
  EXPECT_EQ(client.Request().Params[3].Kind, pkREQUESTBODY);
  EXPECT_TRUE(client.Request().Params[3].Bytes.isEmpty());
}

TEST(CloudValueRules, SetMemberText) {
  TAcClientAccess client;
  TAcAPI_Files_Info info;
  EXPECT_TRUE(client.SetMemberText(info, "Authorization", "Bearer abc"));
  EXPECT_EQ(info.Authorization, "Bearer abc");
  EXPECT_TRUE(client.SetMemberText(info, "NODE_UUID", "n"));  // names ignore letter case
  EXPECT_EQ(info.node_uuid, "n");
  EXPECT_FALSE(client.SetMemberText(info, "missing", "x"));
  TAcAPI_Files_Contents contents;
  EXPECT_FALSE(client.SetMemberText(contents, "page", "3"));  // not a text member
}

TEST(CloudJsonPath, ReadsByDottedPath) {
  const QJsonValue v = QJsonDocument::fromJson(
                           R"({"error":{"code":9007199254740993,"message":"no","details":{"info":"i"}},)"
                           R"("n":"42","f":1.5,"items":[{"id":7}],"t":true,"big":1e30})")
                           .object();
  struct Case {
    const char* path;
    bool found;
    qint64 value;
  };
  const Case cases[] = {
      {"error.code", true, 9007199254740993LL},
      {"n", true, 42},
      {"items[0].id", true, 7},
      {"f", false, 0},
      {"t", false, 0},
      {"big", false, 0},
      {"error.message", false, 0},
      {"error.none", false, 0},
      {"items[3].id", false, 0},
      {"error.code.deeper", false, 0},
  };
  for (const Case& c : cases) {
    qint64 out = -1;
    EXPECT_EQ(JsonTryGetInt64(v, c.path, out), c.found) << c.path;
    if (c.found) {
      EXPECT_EQ(out, c.value) << c.path;
    }
  }
  QString text;
  EXPECT_TRUE(JsonTryGetString(v, "error.details.info", text));
  EXPECT_EQ(text, "i");
  EXPECT_FALSE(JsonTryGetString(v, "error.code", text));
}

TEST(CloudSettings, ReadFromTheRegistry) {
  EXPECT_EQ(TAcConnectionSettings::Load().CaFile, "");
  EXPECT_EQ(TAcConnectionSettings::Load().TransferTimeoutMs, 60000);
  win::TRegistry registry;
  ASSERT_TRUE(registry.OpenKey("Software\\Norvane\\R12.2\\Toolbench\\Storage", true));
  registry.WriteString("CAFile", "/etc/qn/ca.pem");
  registry.WriteInteger("TransferTimeout", 15);
  TAcClientAccess client;
  EXPECT_EQ(client.Settings().CaFile, "/etc/qn/ca.pem");
  EXPECT_EQ(client.Settings().TransferTimeoutMs, 15000);
  registry.WriteInteger("TransferTimeout", 0);  // no time-out is not an option
  EXPECT_EQ(TAcConnectionSettings::Load().TransferTimeoutMs, 60000);
}
