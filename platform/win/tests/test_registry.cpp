// The registry over hive files: typed values, keys, the text form, concurrent writers and
// files that cannot be parsed.
#include "platform/win/registry.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>

using win::RegType;
using win::TRegistry;

namespace {

const QString kKey = QStringLiteral("Software\\Norvane\\R12.2\\Prove");

QByteArray utf16Bom(const QString& text) {
  QByteArray b("\xFF\xFE");
  b.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return b;
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(win::hiveFilePath(win::HKEY_CURRENT_USER));
    QFile::remove(win::hiveFilePath(win::HKEY_LOCAL_MACHINE));
  }
};

}  // namespace

TEST_F(RegistryTest, TypedValuesReadBackWithTheirType) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteInteger("Count", -42);
    reg.WriteString("Nome", QStringLiteral("Quadro \"QG1\" C:\\Dati è€"));
    reg.WriteFloat("Prezzo", 1234.5678);
    reg.WriteInt64("Grande", 0x123456789ALL);
    reg.WriteBinaryData("Dati", QByteArray("\x00\x01\xFE", 3));
    reg.WriteExpandString("Percorso", "%TEMP%\\x");
    reg.WriteMultiString("Lista", {"uno", "due"});
    reg.WriteString("Righe", "a\r\nb");  // control characters take the hex form
    reg.WriteBool("Attivo", true);
  }
  TRegistry reg(win::KEY_READ);
  ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("software\\NORVANE\\r12.2\\prove")));
  EXPECT_EQ(reg.GetDataType("Count"), RegType::DWord);
  EXPECT_EQ(reg.ReadInteger("count"), -42);
  EXPECT_EQ(reg.GetDataType("Nome"), RegType::String);
  EXPECT_EQ(reg.ReadString("Nome"), QStringLiteral("Quadro \"QG1\" C:\\Dati è€"));
  EXPECT_EQ(reg.GetDataType("Prezzo"), RegType::Binary);
  EXPECT_EQ(reg.GetDataSize("Prezzo"), 8);
  EXPECT_DOUBLE_EQ(reg.ReadFloat("Prezzo"), 1234.5678);
  EXPECT_EQ(reg.GetDataType("Grande"), RegType::QWord);
  EXPECT_EQ(reg.ReadInt64("Grande"), 0x123456789ALL);
  EXPECT_EQ(reg.ReadBinaryData("Dati"), QByteArray("\x00\x01\xFE", 3));
  EXPECT_EQ(reg.GetDataType("Percorso"), RegType::ExpandString);
  EXPECT_EQ(reg.ReadString("Percorso"), "%TEMP%\\x");
  EXPECT_EQ(reg.ReadMultiString("Lista"), QStringList({"uno", "due"}));
  EXPECT_EQ(reg.ReadString("Righe"), "a\r\nb");
  EXPECT_TRUE(reg.ReadBool("Attivo"));
  EXPECT_EQ(reg.GetValueNames(), QStringList({"Count", "Nome", "Prezzo", "Grande", "Dati",
                                              "Percorso", "Lista", "Righe", "Attivo"}));
  EXPECT_EQ(reg.GetDataType("Manca"), RegType::None);
  EXPECT_EQ(reg.GetDataSize("Manca"), -1);
}

TEST_F(RegistryTest, HiveFileIsRegistryEditorText) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  reg.WriteInteger("Count", 42);
  reg.WriteString("Nome", QStringLiteral("QG\"1\" è"));
  reg.WriteFloat("Uno", 1.0);
  const QString text = QString::fromUtf8(qntest::readFile(win::hiveFilePath(win::HKEY_CURRENT_USER)));
  EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Norvane\\R12.2\\Prove]\r\n"));
  EXPECT_TRUE(text.contains("\"Count\"=dword:0000002a\r\n"));
  EXPECT_TRUE(text.contains(QStringLiteral("\"Nome\"=\"QG\\\"1\\\" è\"\r\n")));
  EXPECT_TRUE(text.contains("\"Uno\"=hex:00,00,00,00,00,00,f0,3f\r\n"));
  // Parents exist as keys of their own, as Windows creates them.
  EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Norvane]\r\n"));
}

TEST_F(RegistryTest, ReadersOfWrongTypeOrMissingValueRaise) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  reg.WriteString("Testo", "1");
  reg.WriteInteger("Numero", 1);
  EXPECT_THROW(reg.ReadInteger("Testo"), win::ERegistryException);
  EXPECT_THROW(reg.ReadBool("Testo"), win::ERegistryException);
  EXPECT_THROW(reg.ReadFloat("Numero"), win::ERegistryException);
  EXPECT_THROW(reg.ReadString("Numero"), win::ERegistryException);
  EXPECT_THROW(reg.ReadInteger("Manca"), win::ERegistryException);
  EXPECT_EQ(reg.ReadString("Manca"), QString());
  reg.WriteBinaryData("Corto", QByteArray(4, '\0'));
  EXPECT_THROW(reg.ReadFloat("Corto"), win::ERegistryException);  // a float is exactly 8 bytes

  TRegistry readOnly(win::KEY_READ);
  ASSERT_TRUE(readOnly.OpenKey(kKey, false));
  EXPECT_THROW(readOnly.WriteInteger("X", 1), win::ERegistryException);
  EXPECT_FALSE(readOnly.OpenKey("Nuova", true));  // no KEY_CREATE_SUB_KEY
}

TEST_F(RegistryTest, KeysAreCreatedEnumeratedAndDeleted) {
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey(kKey + "\\A", false));
  EXPECT_FALSE(reg.KeyExists(kKey));
  ASSERT_TRUE(reg.OpenKey(kKey + "\\B\\Sub", true));
  reg.WriteInteger("V", 1);
  reg.CloseKey();
  ASSERT_TRUE(reg.CreateKey(kKey + "\\A"));
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_EQ(reg.GetKeyNames(), QStringList({"A", "B"}));
  EXPECT_TRUE(reg.KeyExists("b\\sub"));  // relative to the open key, ignoring case
  EXPECT_TRUE(reg.DeleteKey("B"));
  EXPECT_FALSE(reg.KeyExists("B\\Sub"));
  EXPECT_FALSE(reg.DeleteKey("B"));
  EXPECT_EQ(reg.GetKeyNames(), QStringList({"A"}));
  reg.WriteString("X", "1");
  EXPECT_TRUE(reg.DeleteValue("x"));
  EXPECT_FALSE(reg.ValueExists("X"));
  EXPECT_FALSE(reg.DeleteValue("X"));
}

TEST_F(RegistryTest, MachineHiveKeepsThe32BitViewApart) {
  TRegistry reg(win::KEY_ALL_ACCESS | win::KEY_WOW64_32KEY);
  reg.SetRootKey(win::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("Software\\Norvane", true));
  reg.WriteString("Vista", "32");
  TRegistry native(win::KEY_READ);
  native.SetRootKey(win::HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(native.OpenKey("Software\\Norvane", false));
  EXPECT_TRUE(native.OpenKey("Software\\WOW6432Node\\Norvane", false));
  EXPECT_EQ(native.ReadString("Vista"), "32");
  EXPECT_TRUE(QFile::exists(win::hiveFilePath(win::HKEY_LOCAL_MACHINE)));
}

TEST_F(RegistryTest, RegistryFolderIsPrivate) {
  const QString dir = qntest::freshDir("regdir") + "/nuova/registry";
  const QByteArray saved = qgetenv("QN_REGISTRY_DIR");
  qputenv("QN_REGISTRY_DIR", QFile::encodeName(dir));
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
  }
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(QFile::exists(dir + "/HKEY_CURRENT_USER.reg"));
  qputenv("QN_REGISTRY_DIR", saved);
}

// Two processes writing different values of one hive at once: every value arrives.
TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  constexpr int kWriters = 3;
  constexpr int kValues = 40;
  const int failed = qntest::runConcurrently(kWriters, [&](int w) {
    try {
      TRegistry reg;
      if (!reg.OpenKey(kKey + "\\Conc", true)) return 2;
      for (int i = 0; i < kValues; ++i) reg.WriteInteger(QStringLiteral("W%1_%2").arg(w).arg(i), i);
      return 0;
    } catch (...) {
      return 1;
    }
  });
  EXPECT_EQ(failed, 0);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey + "\\Conc", false));
  EXPECT_EQ(reg.GetValueNames().size(), kWriters * kValues);
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kValues; ++i) EXPECT_EQ(reg.ReadInteger(QStringLiteral("W%1_%2").arg(w).arg(i)), i);
  // No temporary file is left behind.
  const QStringList left = QDir(win::registryDir()).entryList(QDir::Files | QDir::Hidden);
  for (const QString& name : left) EXPECT_FALSE(name.contains(".tmp-")) << name.toStdString();
}

TEST_F(RegistryTest, ExportsOfTheRegistryEditorAreRead) {
  const QString text = QStringLiteral(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "; esportato\r\n"
      "[HKEY_CURRENT_USER\\Software\\Norvane\\R12.2]\r\n"
      "@=\"predefinito\"\r\n"
      "\"CommonDir\"=\"C:\\\\Norvane\\\\Comune\"\r\n"
      "\"DbMode\"=dword:00000002\r\n"
      "\"Lungo\"=hex:01,02,03,\\\r\n"
      "  04,05\r\n"
      "\"Q\"=hex(b):01,00,00,00,00,00,00,00\r\n");
  qntest::writeFile(win::hiveFilePath(win::HKEY_CURRENT_USER), utf16Bom(text));
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Norvane\\R12.2", false));
  EXPECT_EQ(reg.ReadString(""), "predefinito");
  EXPECT_EQ(reg.ReadString("CommonDir"), "C:\\Norvane\\Comune");
  EXPECT_EQ(reg.ReadInteger("DbMode"), 2);
  EXPECT_EQ(reg.ReadBinaryData("Lungo"), QByteArray("\x01\x02\x03\x04\x05"));
  EXPECT_EQ(reg.ReadInt64("Q"), 1);
  // Our own rewrite keeps every value.
  reg.WriteInteger("DbMode", 3);
  TRegistry again;
  ASSERT_TRUE(again.OpenKey("Software\\Norvane\\R12.2", false));
  EXPECT_EQ(again.ReadString("CommonDir"), "C:\\Norvane\\Comune");
  EXPECT_EQ(again.ReadInteger("DbMode"), 3);
  EXPECT_EQ(again.ReadString(""), "predefinito");
}

TEST_F(RegistryTest, ImportMergesAndDeletes) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Norvane\\Vecchia", true));
    reg.WriteInteger("X", 1);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Norvane\\R12.2", true));
    reg.WriteInteger("Resta", 1);
    reg.WriteInteger("Via", 1);
  }
  const QString file = qntest::freshDir("import") + "/RegBackup.reg";
  qntest::writeFile(file, QByteArray("Windows Registry Editor Version 5.00\r\n\r\n"
                             "[-HKEY_CURRENT_USER\\Software\\Norvane\\Vecchia]\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Norvane\\R12.2]\r\n"
                             "\"Via\"=-\r\n\"Nuovo\"=\"s\xC3\xAC\"\r\n\r\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvane\\R12.2]\r\n"
                             "\"InstallDir\"=\"/opt/norvane\"\r\n"));
  QString error;
  ASSERT_TRUE(win::importRegFile(file, &error)) << error.toStdString();
  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists("Software\\Norvane\\Vecchia"));
  ASSERT_TRUE(reg.OpenKey("Software\\Norvane\\R12.2", false));
  EXPECT_TRUE(reg.ValueExists("Resta"));
  EXPECT_FALSE(reg.ValueExists("Via"));
  EXPECT_EQ(reg.ReadString("Nuovo"), QStringLiteral("sì"));
  TRegistry machine(win::KEY_READ);
  machine.SetRootKey(win::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.OpenKey("Software\\Norvane\\R12.2", false));
  EXPECT_EQ(machine.ReadString("InstallDir"), "/opt/norvane");

  qntest::writeFile(file, QByteArray("Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\X]\r\n\"A\"=hex:zz\r\n"));
  EXPECT_FALSE(win::importRegFile(file, &error));
  EXPECT_FALSE(reg.KeyExists("\\X"));
}

// A hive that cannot be parsed reads as empty, and is never overwritten.
TEST_F(RegistryTest, MalformedHiveGivesDefaultsAndStaysUnchanged) {
  const QByteArray header("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Norvane\\R12.2\\Prove]\r\n");
  QByteArray garbage(4096, '\0');
  for (int i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919) & 0xFF);
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"truncated string", header + "\"Nome\"=\"abc"},
      {"truncated hex list", header + "\"B\"=hex:01,02,\\"},
      {"bad dword", header + "\"N\"=dword:xyz"},
      {"binary garbage", garbage},
      {"NUL bytes", header + "\"N\"=dword:00000001\r\n" + QByteArray(3, '\0')},
      {"odd UTF-16", QByteArray("\xFF\xFEW\0i\0n", 7)},
      {"invalid UTF-8", header + "\"N\"=\"\xC3\x28\"\r\n"},
      {"no header", "[HKEY_CURRENT_USER\\Software]\r\n"},
      {"another root", "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n"},
      {"enormous line", header + "\"L\"=\"" + QByteArray(8 * 1024 * 1024, 'x')},
  };
  const QString path = win::hiveFilePath(win::HKEY_CURRENT_USER);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qntest::writeFile(path, c.bytes);
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(kKey, false));
    EXPECT_FALSE(reg.OpenKey(kKey, true));  // creating would rewrite the file
    EXPECT_TRUE(reg.GetKeyNames().isEmpty());
    EXPECT_THROW(reg.WriteInteger("N", 1), win::ERegistryException);
    EXPECT_FALSE(reg.DeleteKey("Software"));
    EXPECT_EQ(qntest::readFile(path), c.bytes);
  }
}

TEST_F(RegistryTest, ChangesByAnotherWriterAreSeen) {
  TRegistry first;
  ASSERT_TRUE(first.OpenKey(kKey, true));
  first.WriteInteger("V", 1);
  TRegistry second;
  ASSERT_TRUE(second.OpenKey(kKey, false));
  second.WriteInteger("V", 2);
  EXPECT_EQ(first.ReadInteger("V"), 2);
  second.DeleteKey("\\" + kKey);
  // A key deleted by someone else comes back with the value rather than losing it.
  first.WriteInteger("W", 3);
  EXPECT_TRUE(second.OpenKey("\\" + kKey, false));
  EXPECT_EQ(second.ReadInteger("W"), 3);
  EXPECT_FALSE(second.ValueExists("V"));
}

// Loading stays linear in the size of the file: a key with very many values and a binary
// value over very many continuation lines.
TEST_F(RegistryTest, LargeHivesLoad) {
  constexpr int kValues = 50000;
  QByteArray text("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Grande]\r\n");
  for (int i = 0; i < kValues; ++i) text += "\"V" + QByteArray::number(i) + "\"=dword:00000001\r\n";
  text += "\"Bin\"=hex:00";
  for (int i = 0; i < kValues; ++i) text += ",\\\r\n  ff";
  text += "\r\n";
  qntest::writeFile(win::hiveFilePath(win::HKEY_CURRENT_USER), text);
  TRegistry reg(win::KEY_READ);
  ASSERT_TRUE(reg.OpenKey("Grande", false));
  EXPECT_EQ(reg.GetValueNames().size(), kValues + 1);
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("V%1").arg(kValues - 1)), 1);
  EXPECT_EQ(reg.GetDataSize("Bin"), kValues + 1);
}
