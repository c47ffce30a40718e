// Bookmarks and form fields of an existing PDF file, edited in place.
#include "pagepress.h"

#include "common/forms/gui_host.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "pdf/pack/pdf_pack.h"
#include "platform/win/text_buffer.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace {

QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

// Loads the file for an edit: false when it does not load (the file is left alone).
bool OpenPdf(pdf::PdfPack& pack, const QString& fileName) {
  return !fileName.isEmpty() && pack.Load(fileName) == pdf::TLoadResult::Ok;
}

void CopyList(char16_t* buffer, const QStringList& items) {
  if (buffer) win::CopyTextToBuffer(buffer, PP_LIST_BUFFER_CHARS, items.join(QLatin1Char(';')));
}

// Appends `outline` under the outline at `path` (indexes from the top level; empty: top).
pdf::TOutline* AddAt(std::vector<pdf::TOutline>& tree, const std::vector<size_t>& path, pdf::TOutline outline,
                     std::vector<size_t>& newPath) {
  std::vector<pdf::TOutline>* level = &tree;
  for (size_t i : path) level = &(*level)[i].children;
  level->push_back(std::move(outline));
  newPath = path;
  newPath.push_back(level->size() - 1);
  return &level->back();
}

// The body font of the report section "Detail": its family and size.
void FormFont(QString& family, double& size) {
  const QString ini = qn::Paths().MainIniFile;
  family = QStringLiteral("Tahoma");
  size = 8;
  if (ini.isEmpty()) return;
  family = qn::IniReadStr(ini, QStringLiteral("Detail"), QStringLiteral("Body.FontName"), family);
  bool ok = false;
  const double read = qn::IniReadStr(ini, QStringLiteral("Detail"), QStringLiteral("Body.FontSize"), QStringLiteral("8")).toDouble(&ok);
  if (ok && read > 0) size = read;
}

int ToInt(const QString& text, bool* ok = nullptr) { return text.trimmed().toInt(ok); }

}  // namespace

QN_EXPORT int32_t QnAddBookmarks(uint64_t, const char16_t* fileName, const char16_t* spec) {
  const QString file = Text(fileName);
  pdf::PdfPack pack;
  if (!OpenPdf(pack, file)) return 0;
  std::vector<pdf::TOutline> tree = pack.Outlines();
  // New outlines go after those the file has; the paths of the remembered ones are kept.
  std::vector<std::vector<size_t>> remembered;
  const QString specText = Text(spec);
  const QStringList items = specText.isEmpty() ? QStringList() : specText.split(QLatin1Char(';'));
  for (int i = 0; i < items.size(); ++i) {
    const QStringList fields = items[i].split(QLatin1Char('|'));
    std::vector<size_t> path;
    if (fields.size() == 1) {
      AddAt(tree, {}, {fields[0], i + 1, {}}, path);
      continue;
    }
    // title|page|parent; a missing parent field reads as empty (top level).
    bool pageOk = false;
    const int page = ToInt(fields.value(1), &pageOk);
    const QString parentText = fields.value(2);
    std::vector<size_t> parent;
    if (!parentText.trimmed().isEmpty()) {
      bool ok = false;
      const int index = ToInt(parentText, &ok);
      if (ok && index >= 0 && index < static_cast<int>(remembered.size())) parent = remembered[static_cast<size_t>(index)];
    }
    AddAt(tree, parent, {fields[0], pageOk ? page : 0, {}}, path);
    remembered.push_back(path);
  }
  if (!pack.SetOutlines(tree)) return 0;
  pack.SetPageModeUseOutlines();
  return pack.Save(file) ? 1 : 0;
}

QN_EXPORT int32_t QnGetBookmarks(uint64_t, const char16_t* fileName, char16_t* buffer) {
  pdf::PdfPack pack;
  if (!OpenPdf(pack, Text(fileName))) return 0;
  QStringList titles;
  std::function<void(const std::vector<pdf::TOutline>&)> walk = [&](const std::vector<pdf::TOutline>& level) {
    for (const auto& o : level) {
      titles << o.title;
      walk(o.children);
    }
  };
  walk(pack.Outlines());
  CopyList(buffer, titles);
  return 1;
}

QN_EXPORT int32_t QnAddFormFields(uint64_t, const char16_t* fileName, const char16_t* description) {
  const QString file = Text(fileName);
  // The form font's widths are read with Qt's font loader, which needs a GUI application.
  if (file.isEmpty() || !qn::EnsureGuiHost(qn::TGuiNeed::Fonts)) return 0;
  QString family;
  double size;
  FormFont(family, size);
  pdf::PdfPack pack;
  if (!OpenPdf(pack, file)) return 0;
  pack.SetFormFont(family);
  double w = 0, l = 0, h = 0;
  const QStringList items = Text(description).split(QLatin1Char(';'));
  for (int i = 0; i < items.size(); ++i) {
    const QStringList f = items[i].split(QLatin1Char('|'));
    if (f.size() < 5) continue;  // not a field item
    bool ok = false;
    if (i < 3) {
      const int value = ToInt(f[4], &ok);
      static const char* const kLayout[] = {"PREZZOW", "PREZZOL", "PREZZOH"};
      if (ok && f[3] == QLatin1String(kLayout[i])) (i == 0 ? w : i == 1 ? l : h) = value;
      continue;
    }
    const int page = ToInt(f[0], &ok);
    if (!ok) continue;
    pdf::TTextField field;
    field.page = page;
    field.name = f[3];
    field.value = f[4];
    field.fontSize = size + 1;
    field.rightAligned = true;
    if (field.name.startsWith(QLatin1String("CODICE_"))) {
      field.left = f[1].trimmed().toDouble() + l;
      field.top = f[2].trimmed().toDouble() + 1;
      field.width = w;
      field.height = h;
    }
    pack.AddTextField(field);
  }
  pack.SetNeedAppearances();
  pack.SetPageModeUseOutlines();
  return pack.Save(file) ? 1 : 0;
}

QN_EXPORT int32_t QnGetFormFields(uint64_t, const char16_t* fileName, char16_t* buffer) {
  pdf::PdfPack pack;
  if (!OpenPdf(pack, Text(fileName))) return 0;
  QStringList items;
  for (const auto& field : pack.FormFields()) items << field.name + field.value;
  CopyList(buffer, items);
  return 1;
}

QN_EXPORT int32_t QnTesrinPdf(uint64_t, const char16_t* fileName, TQnBookmarkItem* const* items) {
  const QString file = Text(fileName);
  pdf::PdfPack pack;
  if (!OpenPdf(pack, file)) return -3;
  const int64_t count = items ? reinterpret_cast<const int64_t*>(items)[-1] : 0;
  std::vector<pdf::TOutline> tree = pack.Outlines();
  auto title = [](const TQnBookmarkItem* item) { return win::TextFromBuffer(item->Title, 256); };
  std::optional<size_t> lastGroup;
  for (int64_t i = 0; i < count; ++i) {
    const TQnBookmarkItem* item = items[i];
    if (!item || !item->IsGroup) continue;
    tree.push_back({title(item), item->Page, {}});
    lastGroup = tree.size() - 1;
  }
  for (int64_t i = 0; i < count; ++i) {
    const TQnBookmarkItem* item = items[i];
    if (!item || item->IsGroup) continue;
    pdf::TOutline child{title(item), item->Page, {}};
    if (lastGroup) tree[*lastGroup].children.push_back(std::move(child));
    else tree.push_back(std::move(child));
  }
  pack.SetOutlines(tree);
  pack.SetPageModeUseOutlines();
  return pack.Save(file) ? 0 : -4;
}
