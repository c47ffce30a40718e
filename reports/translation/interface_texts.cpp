// The module's interface-text list and its file.
#include "reports/translation/interface_texts.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <memory>

#include "common/messages/ui_language.h"
#include "common/paths/install_root.h"
#include "common/files/path_routines.h"
#include "platform/win/code_page.h"
#include "platform/win/ini_file.h"

namespace qn {

namespace {

// Keeps one list for the whole module in g_texts, from LoadInterfaceTexts to SaveInterfaceTexts.
// Callers edit the lines through the pointer from InterfaceTexts and must then call
// MarkInterfaceTextsChanged, or the save drops their edits. The encoding found at load travels
// with the lines, so that the save can use it again.
struct TInterfaceTextsFile {
  QStringList Lines;
  win::IniEncoding Encoding = win::IniEncoding::Ansi;  // how the file was read, hence written
  bool Changed = false;
};

std::unique_ptr<TInterfaceTextsFile> g_texts;  // the module's list, nil when there is none

// Puts the byte order mark back in front of UTF-16 and UTF-8 text; Ansi text has none.
QByteArray Encoded(const QString& text, win::IniEncoding encoding) {
  switch (encoding) {
    case win::IniEncoding::Utf16LE: {
      QByteArray bytes("\xFF\xFE", 2);
      bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
      return bytes;
    }
    case win::IniEncoding::Utf8:
      return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case win::IniEncoding::Ansi:
      break;
  }
  return win::stringToAnsi(text);
}

}  // namespace

QString InterfaceTextsFileName() { return AddSlash(SharedCommonFilesDir()) + QStringLiteral("Sheetdesk122.DAT"); }

void LoadInterfaceTexts() {
  g_texts.reset();
  if (UiLanguage() == 0) return;
  // Without the system's common files folder the name would be relative: no list then.
  if (QDir::isRelativePath(SharedCommonFilesDir())) return;
  QFile file(InterfaceTextsFileName());
  if (!file.open(QIODevice::ReadOnly)) return;
  auto texts = std::make_unique<TInterfaceTextsFile>();
  QString text, error;
  if (!win::decodeIniBytes(file.readAll(), win::IniEncoding::Ansi, &text, &texts->Encoding, &error)) return;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  texts->Lines = text.split(QLatin1Char('\n'));
  // "a" with a line break splits into "a" and an empty piece, which is no line of the list.
  if (!texts->Lines.isEmpty() && texts->Lines.last().isEmpty()) texts->Lines.removeLast();
  g_texts = std::move(texts);
}

void SaveInterfaceTexts() {
  if (g_texts && g_texts->Changed) {
    // QSaveFile replaces the old file only on commit, so a failed write leaves it intact.
    QSaveFile file(InterfaceTextsFileName());
    if (file.open(QIODevice::WriteOnly)) {
      QString text;
      for (const QString& line : g_texts->Lines) text += line + QStringLiteral("\r\n");
      file.write(Encoded(text, g_texts->Encoding));
      file.commit();
    }
  }
  g_texts.reset();
}

// The pointer is good only until the next load or save, as both drop the list.
QStringList* InterfaceTexts() { return g_texts ? &g_texts->Lines : nullptr; }

void MarkInterfaceTextsChanged() {
  if (g_texts) g_texts->Changed = true;
}

}  // namespace qn
