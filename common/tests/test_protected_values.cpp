// Protected passwords in the registry: written protected, read back, older clear values still
// read, and the hive file never holding the password in the clear.
#include "common/settings/protected_values.h"
#include "common/settings/registry_routines.h"
#include "platform/win/data_protection.h"
#include "qn_test_env.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qn;

namespace {

const QString kKey = QStringLiteral("Software\\Norvane\\CBServers\\<Impianto>");
const QString kPassword = QStringLiteral("Pàssword-Segreta-42");

// The hive file as text (it is UTF-16LE or UTF-8, by its byte-order mark).
QString hiveText() {
  QFile f(win::hiveFilePath(win::HKEY_CURRENT_USER));
  const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  if (bytes.startsWith("\xff\xfe"))
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                              (bytes.size() - 2) / 2);
  return QString::fromUtf8(bytes);
}

// True when the hive file holds `text` in the clear: as text, or as a hex byte list of its
// UTF-8 or UTF-16LE bytes (with the file's line continuations taken out).
bool hiveHoldsInClear(const QString& text) {
  const QString hive = hiveText();
  EXPECT_FALSE(hive.isEmpty());
  QString joined = hive;
  joined.remove(QRegularExpression(QStringLiteral("\\\\\r?\n\\s*")));
  const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return hive.contains(text) || joined.contains(QString::fromLatin1(text.toUtf8().toHex(','))) ||
         joined.contains(QString::fromLatin1(utf16.toHex(',')));
}

win::RegType typeOf(const QString& name) {
  win::TRegistry reg(win::KEY_READ);
  return reg.OpenKey(kKey, false) ? reg.GetDataType(name) : win::RegType::None;
}

class ProtectedValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { QFile::remove(win::hiveFilePath(win::HKEY_CURRENT_USER)); }
};

TEST_F(ProtectedValuesTest, PasswordIsStoredProtectedAndReadBack) {
  ASSERT_TRUE(RegWriteProtectedStr(kKey, "Password", kPassword));
  EXPECT_EQ(typeOf("Password"), win::RegType::Binary);
  EXPECT_EQ(RegReadProtectedStr(kKey, "Password", "predefinita", false), kPassword);
  EXPECT_FALSE(hiveHoldsInClear(kPassword));
  // The raw value is a blob of the data protection, not the text.
  win::TRegistry reg(win::KEY_READ);
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  QByteArray plain;
  ASSERT_TRUE(win::unprotectForCurrentUser(reg.ReadBinaryData("Password"), &plain));
  EXPECT_EQ(QString::fromUtf8(plain), kPassword);
}

// The check above sees a password stored in the clear in any of the hive file's forms.
TEST_F(ProtectedValuesTest, ClearTextCheckSeesEveryForm) {
  const QString longPassword = kPassword.repeated(4);  // its hex list spans several lines
  win::TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  for (const QByteArray& raw : {longPassword.toUtf8(),
                                QByteArray(reinterpret_cast<const char*>(longPassword.utf16()),
                                           longPassword.size() * 2)}) {
    reg.WriteBinaryData("Password", raw);
    EXPECT_TRUE(hiveHoldsInClear(longPassword));
  }
  reg.WriteString("Password", kPassword);
  EXPECT_TRUE(hiveHoldsInClear(kPassword));
}

TEST_F(ProtectedValuesTest, ClearValuesOfOlderVersionsAreReadUnchanged) {
  RegWriteStr(kKey, "Password", "vecchia in chiaro");
  EXPECT_EQ(RegReadProtectedStr(kKey, "Password", "", true), "vecchia in chiaro");
  EXPECT_EQ(typeOf("Password"), win::RegType::String);  // reading leaves it as it was
  {
    win::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    reg.WriteExpandString("Espanso", "%APPDATA%x");
  }
  EXPECT_EQ(RegReadProtectedStr(kKey, "Espanso", "", false), "%APPDATA%x");
  // Saving again stores it protected.
  ASSERT_TRUE(RegWriteProtectedStr(kKey, "Password", "vecchia in chiaro"));
  EXPECT_EQ(typeOf("Password"), win::RegType::Binary);
  EXPECT_FALSE(hiveHoldsInClear("vecchia in chiaro"));
  EXPECT_EQ(RegReadProtectedStr(kKey, "Password", "", true), "vecchia in chiaro");
}

TEST_F(ProtectedValuesTest, UnreadableValuesGiveTheDefault) {
  QByteArray blob;
  ASSERT_TRUE(win::protectForCurrentUser("segreto", &blob));
  QByteArray altered = blob;
  altered[altered.size() - 1] = char(altered[altered.size() - 1] ^ 1);
  {
    win::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteBinaryData("Alterato", altered);
    reg.WriteBinaryData("Troncato", blob.left(blob.size() - 1));
    reg.WriteBinaryData("Vuoto", QByteArray());
    reg.WriteInteger("Numero", 7);
  }
  for (const char* name : {"Alterato", "Troncato", "Vuoto", "Numero", "Mancante"})
    EXPECT_EQ(RegReadProtectedStr(kKey, name, "predefinita", false), "predefinita") << name;
  EXPECT_EQ(typeOf("Mancante"), win::RegType::None);  // not created without mayCreate
  EXPECT_EQ(typeOf("Alterato"), win::RegType::Binary);  // nor overwritten
}

TEST_F(ProtectedValuesTest, MissingValueIsCreatedProtectedWithTheDefault) {
  EXPECT_EQ(RegReadProtectedStr(kKey, "Password", "iniziale", true), "iniziale");
  EXPECT_EQ(typeOf("Password"), win::RegType::Binary);
  EXPECT_FALSE(hiveHoldsInClear("iniziale"));
  EXPECT_EQ(RegReadProtectedStr(kKey, "Password", "", false), "iniziale");
}

// A password that cannot be protected is not written at all, least of all in the clear.
TEST_F(ProtectedValuesTest, FailedProtectionWritesNothing) {
  ASSERT_TRUE(RegWriteProtectedStr(kKey, "Password", "prima"));
  const QByteArray dir = QFile::encodeName(win::dataProtectionKeyDir());
  ASSERT_EQ(::chmod(dir.constData(), 0755), 0);  // a key others may reach is refused
  EXPECT_FALSE(RegWriteProtectedStr(kKey, "Password", kPassword));
  EXPECT_EQ(RegReadProtectedStr(kKey, "Nuova", "x", true), "x");
  ASSERT_EQ(::chmod(dir.constData(), 0700), 0);
  EXPECT_EQ(typeOf("Nuova"), win::RegType::None);
  EXPECT_FALSE(hiveHoldsInClear(kPassword));
  EXPECT_EQ(RegReadProtectedStr(kKey, "Password", "", false), "prima");
}

}  // namespace
