// Loading libraries of the suite: ".dll" names, absolute paths only, references.
#include "platform/win/library_loader.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace win;

TEST(LibraryLoader, NameMapping) {
  struct Case {
    const char* in;
    const char* library;
    const char* program;
  } cases[] = {
      {"Filepicker122.dll", "Filepicker122.so", "Filepicker122.dll"},
      {"Toolbench122.DLL", "Toolbench122.so", "Toolbench122.DLL"},
      {"Cmdhost.exe", "Cmdhost.exe", "Cmdhost"},
      {"CMDHOST.EXE", "CMDHOST.EXE", "CMDHOST"},
      {"libz.so", "libz.so", "libz.so"},
      {".dll", ".dll", ".dll"},
      {"hhctrl.ocx", "hhctrl.so", "hhctrl.ocx"},
      {"HHCTRL.OCX", "HHCTRL.so", "HHCTRL.OCX"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LibraryFileName(c.in), c.library) << c.in;
    EXPECT_EQ(ProgramFileName(c.in), c.program) << c.in;
  }
}

TEST(LibraryLoader, LoadsFromAbsolutePathsAndTheProgramFolderOnly) {
  // The engine library lies in the program folder beside the tests.
  HMODULE engine = LoadLibrary("Dbfcore65.dll");
  ASSERT_NE(engine, nullptr) << LastLoadError().toStdString();
  EXPECT_EQ(GetModuleFileName(engine), QDir(qntest::binDir()).canonicalPath() + "/Dbfcore65.so");
  EXPECT_NE(GetProcAddress(engine, "d4top"), nullptr);
  EXPECT_EQ(GetProcAddress(engine, "NoSuchEntry"), nullptr);
  EXPECT_EQ(GetProcAddress(engine, ""), nullptr);
  EXPECT_EQ(GetProcAddress(engine, std::string(5000, 'x').c_str()), nullptr);
  EXPECT_EQ(GetModuleHandle("dbfcore65.DLL"), engine);

  // The same file by another spelling: the same handle, one more reference.
  HMODULE again = LoadLibrary(qntest::binDir() + "/DBFCORE65.dll");
  EXPECT_EQ(again, engine);
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_EQ(GetModuleHandle("Dbfcore65.so"), engine);
  EXPECT_TRUE(FreeLibrary(engine));
  EXPECT_EQ(GetModuleHandle("Dbfcore65.so"), nullptr);
  EXPECT_FALSE(FreeLibrary(engine));

  // Nothing is looked up through the system's search path or the current folder.
  const QString dir = qntest::freshDir("planted");
  QFile::copy(qntest::binDir() + "/Dbfcore65.so", dir + "/Planted.so");
  QDir::setCurrent(dir);
  for (const QString& name : {QString("Planted.dll"), QString("./Planted.so"), QString("sub/../Planted.so"),
                              QString(""), QString("NoSuchLibrary.dll"), QString(300, 'x') + ".dll"}) {
    EXPECT_EQ(LoadLibrary(name), nullptr) << name.toStdString();
    EXPECT_FALSE(LastLoadError().isEmpty());
  }
  HMODULE planted = LoadLibrary(dir + "/Planted.dll");
  EXPECT_NE(planted, nullptr);
  FreeLibrary(planted);
}

TEST(LibraryLoader, ADeliverableLoadsAndUnloadsCleanly) {
  // Its load and unload steps run inside dlopen and dlclose.
  HMODULE toolbench = LoadLibrary("Toolbench122.dll");
  ASSERT_NE(toolbench, nullptr) << LastLoadError().toStdString();
  EXPECT_TRUE(FreeLibrary(toolbench));
}

}  // namespace
