// Partkit122.so as a host loads it: the exports it shows, a host written in C, and the
// owner window and start-up rules of the exports called through dlopen.
#include "components_test_helpers.h"
#include "qn_test_env.h"
#include "partkit.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// The library is examined from outside in two ways. Its dynamic symbols, listed by nm, are
// compared with a fixed list, and a separate host program is started with the library's path and
// judged by its exit code and the lines it prints.
QString LibraryPath() { return qntest::binDir() + "/Partkit122.so"; }

// The names of the functions the library exports.
QStringList ExportedFunctions() {
  // -D reads the dynamic symbol table, and --defined-only leaves out what the library merely
  // imports.
  QProcess nm;
  nm.start("nm", {"-D", "--defined-only", LibraryPath()});
  // If nm cannot start or runs too long, the output stays short or empty and the comparison fails.
  nm.waitForFinished(30000);
  QStringList names;
  for (const QString& line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split('\n')) {
    // A line holds address, type and name, so "0000000000001a20 T CloseDll" gives three parts,
    // while the empty piece after the last line break gives none. The type letter is not looked
    // at, so exported data would be listed too.
    const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
    // The linker's own markers of the data segments are in every shared object.
    if (parts.size() == 3 && !QStringList{"__bss_start", "_edata", "_end"}.contains(parts[2])) names << parts[2];
  }
  // The order is case-sensitive: "QnDWG2PDFExport" comes before "QnDlgModCart" because 'W' sorts
  // before 'l'.
  names.sort();
  return names;
}

}  // namespace

TEST(PartkitExports, OnlyTheLandedExportsAreVisible) {
  // The lists must be equal, so a new export has to be entered here at its sorted place, and one
  // that disappears fails as well.
  EXPECT_EQ(ExportedFunctions(),
            (QStringList{"CloseDll", "CodViewTesto", "DlgEditTableList", "DlgExcOptions", "DlgVariant", "ExcCompare",
                         "MacroUtils", "PanelCircuitTable", "PropLocation", "QnAttrUtils", "QnAutoComp", "QnCadTables", "QnCartigli",
                         "QnDWG2PDFExport", "QnDlgModCart", "QnDotazioniCEI648", "QnDrawMacroForAuxiliaries", "QnDrawMacroForPLC",
                         "QnEditAcadColor", "QnEditAcadText", "QnEsportaTabellaInXls", "QnFiltraTabella",
                         "QnGetMacroLibraryHWND", "QnGetRoomTypeDescription", "QnInsertAcadBlock", "QnInsertMacroGroup",
                         "QnLocationEditor", "QnMacroLibUpdate", "QnOrbit",
                         "QnRimuoviVincoli", "QnSceltaComando", "QnSelectMacro", "QnSelezionaLingua",
                         "QnSetColorTheme", "QnSetupTabella", "QnSquadratura", "QnSymbolEditor", "QnTabLuDialog",
                         "QnTabellaDotazioniCEI648", "QnTraduttore", "QnUpdateAttributesList", "SetupCmdConsole"}));
}

TEST(PartkitExports, AHostInCCallsThemAcrossTwoEndsOfTheLoad) {
  // The two locales differ in their decimal separator, which the printed section has to follow.
  for (const auto& [locale, section] : {std::pair{"it_IT.UTF-8", "2,5 mm²"}, std::pair{"en_US.UTF-8", "2.5 mm²"}}) {
    const parttest::TProgramRun host =
        parttest::RunInLocale(qntest::binDir() + "/components_c_host", {LibraryPath()}, locale);
    const QString& out = host.output;
    EXPECT_EQ(host.exitCode, 0) << out.toStdString() << host.errors.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("section=%1\n").arg(section))) << out.toStdString();
    EXPECT_TRUE(out.contains("jumper=[PONTICELLO]\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("neutral=[NON DEFINITA]\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("item0=Motor \nitem1=M1\n")) << out.toStdString();
    // The last line shows that the host got through to its end.
    EXPECT_TRUE(out.endsWith("done\n"));
  }
}
