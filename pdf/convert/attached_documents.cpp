// The attached-documents section of a converted sheet set: the documents of the symbols'
// articles, readable PDFs appended after a table "Documenti allegati" and the other files
// embedded; rows, marks beside the symbols and outline entries lead to them.
#include "pdf/convert/conversion.h"

#include "common/files/path_routines.h"
#include "common/forms/gui_host.h"
#include "common/messages/app_message_box.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/text/string_list.h"
#include "common/text/string_lists.h"
#include "common/text/text_routines.h"
#include "pdf/merge/form_messages.h"
#include "pdf/pack/pdfpack_attachments.h"
#include "platform/win/file_names.h"
#include "platform/win/temp_files.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <array>
#include <cmath>
#include <functional>

namespace pdf {

namespace {

enum class TDocState { Merged, Embedded, Unreadable };

// One row of the table.
struct TDocData {
  int FEmbeddedFileID = 0;  // 0 for a merged PDF
  int FPageNo = 0;          // the table page the row is drawn on
  QString FCodice2, FCodiceAlternativo, FCodiceAlternativo2, FCodiceAlternativo3, FDesc, FCostruttore;
  TQnPdfLink* FQnPdfLink = nullptr;
  QString FileName;  // without folder
  TDocState state = TDocState::Unreadable;
  QRectF cell;  // the document cell as drawn, page millimetres
};

// One merged PDF.
struct TPageBM {
  int PageCount = 0;
  int BookmarksCount = 0;
  QString FileName;  // full path
  std::vector<TNavOutline> outlines;
  int firstPage = 0;
};

QString MimeType(const QString& fileName) {
  const QString suffix = QLatin1Char('.') + QFileInfo(fileName).suffix();
  static const std::pair<const char*, const char*> types[] = {{".pdf", "application/pdf"}, {".txt", "application/txt"},
                                                               {".rtf", "application/rtf"}, {".doc", "application/msword"},
                                                               {".xls", "application/excel"}};
  for (const auto& [ext, type] : types)
    if (suffix == QLatin1String(ext)) return QString::fromLatin1(type);
  return QString();
}

bool IsPdf(const QString& fileName) { return QFileInfo(fileName).suffix().toLower() == QLatin1String("pdf"); }

// The paper-clip mark drawn beside a symbol with documents.
QImage PaperClip() {
  QImage image(21, 22, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor(60, 60, 60), 2);
  p.setPen(pen);
  QPainterPath clip;
  clip.moveTo(13, 5);
  clip.lineTo(13, 16);
  clip.arcTo(7, 13, 6, 6, 0, -180);
  clip.lineTo(7, 4);
  clip.arcTo(7, 1, 8, 6, 180, -180);
  clip.lineTo(15, 17);
  clip.arcTo(5, 11, 10, 10, 0, -180);
  clip.lineTo(5, 7);
  p.drawPath(clip);
  return image;
}

QString AltCode(const TDocData& row, int choice) {
  switch (choice) {
    case 0: return row.FCodiceAlternativo;
    case 1: return row.FCodiceAlternativo2;
    case 2: return row.FCodiceAlternativo3;
    default: return row.FCodice2;
  }
}

// The table drawn with Qt's PDF writer into `file`: its page count, and for every row the
// table page it is on (from 1) and where its document cell lies.
bool DrawTable(TConversion& c, std::vector<TDocData>& rows, const QSizeF& pageMm, const QString& file, int& pageCount) {
  QPdfWriter writer(file);
  constexpr int kDpi = 720;
  writer.setResolution(kDpi);
  writer.setCreator(QStringLiteral("Norvane"));
  writer.setPageLayout(QPageLayout(QPageSize(pageMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                   QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  const double px = kDpi / 25.4;  // device pixels per millimetre
  // The metric twin of Helvetica.
  QFont bold(QStringLiteral("Liberation Sans"));
  bold.setBold(true);
  QFont title = bold;
  title.setPointSizeF(10);
  QFont headerFont = bold;
  headerFont.setPointSizeF(8);
  QFont body(QStringLiteral("Liberation Sans"));
  body.setPointSizeF(8);

  const double unit = (pageMm.width() - 40) / 100;
  const double widths[6] = {10 * unit, 10 * unit, 10 * unit, 35 * unit, 20 * unit, 15 * unit};
  const QString captions[6] = {c.Tr(QStringLiteral("Ubicazione")), c.Tr(QStringLiteral("Sigla")),   c.Tr(QStringLiteral("Codice")),
                               c.Tr(QStringLiteral("Descrizione")), c.Tr(QStringLiteral("Costruttore")),
                               c.Tr(QStringLiteral("Documento"))};
  const QColor borderColour = QColor::fromRgbF(0.3f, 0.204f, 0.0f);
  const double padding = 0.8;

  // The shown texts: repeated values stay empty so that they read as one cell.
  std::vector<std::array<QString, 6>> texts;
  QString previousLocation, previousTag, previousCode;
  for (size_t i = 0; i < rows.size(); ++i) {
    const TDocData& row = rows[i];
    const QString location = FieldText(row.FQnPdfLink->Ubicazione), tag = FieldText(row.FQnPdfLink->Sigla);
    std::array<QString, 6> t;
    const bool showLocation = i == 0 || location != previousLocation;
    const bool showTag = showLocation || tag != previousTag;
    const bool showCode = showTag || row.FCodice2 != previousCode;
    if (showLocation) t[0] = location;
    if (showTag) t[1] = tag;
    // A chosen alternative code stands in every row; the code itself only where it changes.
    if (showCode || c.altCodeIndex != -1) t[2] = AltCode(row, c.altCodeIndex);
    if (showCode) {
      t[3] = row.FDesc;
      t[4] = row.FCostruttore;
    }
    t[5] = row.FileName;
    previousLocation = location;
    previousTag = tag;
    previousCode = row.FCodice2;
    texts.push_back(t);
  }

  auto rowHeight = [&](const std::array<QString, 6>& t, const QFont& font) {
    QFontMetricsF metrics(font, &writer);
    double h = metrics.height() / px;
    for (int col = 0; col < 6; ++col) {
      const QRectF r = metrics.boundingRect(QRectF(0, 0, (widths[col] - 2 * padding) * px, 1e6),
                                            Qt::TextWordWrap | Qt::AlignLeft, t[col]);
      h = std::max(h, r.height() / px);
    }
    return h + 2 * padding;
  };
  const std::array<QString, 6> header = {captions[0], captions[1], captions[2], captions[3], captions[4], captions[5]};
  const double headerHeight = rowHeight(header, headerFont);

  auto drawRow = [&](const std::array<QString, 6>& t, double top, double height, bool isHeader, bool joinAbove) {
    double left = 20;
    painter.setFont(isHeader ? headerFont : body);
    for (int col = 0; col < 6; ++col) {
      const QRectF cell(left * px, top * px, widths[col] * px, height * px);
      if (isHeader) painter.fillRect(cell, QColor::fromRgbF(0.8f, 0.8f, 0.8f));
      painter.setPen(QPen(borderColour, 0.1 * px));
      painter.drawLine(cell.topLeft(), cell.bottomLeft());
      painter.drawLine(cell.topRight(), cell.bottomRight());
      // An empty repeated cell keeps no line above it, and the cell above has none below, so
      // the two read as one cell: a row's bottom line is the next row's top line, and the
      // line under the last row of a page is drawn when the page ends.
      if (!(joinAbove && col < 5 && t[col].isEmpty())) painter.drawLine(cell.topLeft(), cell.topRight());
      painter.setPen(Qt::black);
      const QRectF inner = cell.adjusted(padding * px, padding * px, -padding * px, -padding * px);
      painter.drawText(inner, Qt::TextWordWrap | (isHeader ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter)), t[col]);
      left += widths[col];
    }
  };

  double tableWidth = 0;
  for (double w : widths) tableWidth += w;
  auto closeTable = [&](double bottom) {
    painter.setPen(QPen(borderColour, 0.1 * px));
    painter.drawLine(QPointF(20 * px, bottom * px), QPointF((20 + tableWidth) * px, bottom * px));
  };

  const double bottomLimit = pageMm.height() - 20;
  pageCount = 1;
  painter.setFont(title);
  painter.setPen(Qt::black);
  QFontMetricsF titleMetrics(title, &writer);
  painter.drawText(QPointF(20 * px, 15 * px - titleMetrics.descent()), c.Tr(QStringLiteral("Header"), QStringLiteral("Documenti allegati")));
  double top = 20;
  drawRow(header, top, headerHeight, true, false);
  top += headerHeight;
  bool firstOnPage = true;
  for (size_t i = 0; i < rows.size(); ++i) {
    const double h = rowHeight(texts[i], body);
    if (top + h > bottomLimit && !firstOnPage) {
      closeTable(top);
      writer.newPage();
      ++pageCount;
      top = 20;
      drawRow(header, top, headerHeight, true, false);
      top += headerHeight;
      firstOnPage = true;
    }
    drawRow(texts[i], top, h, false, !firstOnPage && i >= 1);
    double left = 20;
    for (int col = 0; col < 5; ++col) left += widths[col];
    rows[i].cell = QRectF(left, top, widths[5], h);
    rows[i].FPageNo = pageCount;  // relative; made absolute by the caller
    top += h;
    firstOnPage = false;
  }
  closeTable(top);
  return painter.end();
}

}  // namespace

int AttachDocuments(TConversion& c, int firstPage) {
  const QString docsDir = qn::Paths().DocsDir;
  const QString documentsLanguage = qn::RegReadStr(QString::fromLatin1(kPrintPdfKey), QStringLiteral("DocumentsLanguage"), QString(), true);
  const QImage clip = PaperClip();
  std::vector<TDocData> rows;
  std::vector<TPageBM> merged;  // kept in file-name order
  QStringList unreadable;
  auto noteUnreadable = [&](const QString& name) {
    if (!unreadable.contains(name)) unreadable.append(name);
  };
  auto findMerged = [&](const QString& name) -> TPageBM* {
    for (TPageBM& m : merged)
      if (QFileInfo(m.FileName).fileName() == name) return &m;
    return nullptr;
  };

  for (auto& [key, link] : c.index) {
    link->SymbolDocLinked = 0;
    if (!c.codes) break;
    QStringList codes;
    {
      qn::TStringList split;
      qn::SplitCountedList(FieldText(link->Codice2), split, true, true, false);
      for (qsizetype i = 0; i < split.Count(); ++i) codes.append(split.Strings(i));
    }
    c.codes->AggiungiDistinteBasi(codes, TDuplicates::Ignore);
    for (const QString& code : codes) {
      QString title, contents;
      TArticleData data;
      c.codes->Get(code, c.request->Language, -1, title, contents, &data);
      QStringList docs;
      c.codes->GetDocs(code, documentsLanguage, docs);
      for (const QString& joined : docs) {
        const QString stored = joined.mid(docsDir.size() + 1);
        const QString file = qn::ExistingFileInside(docsDir, stored);
        const QString name = QFileInfo(win::nativePath(joined)).fileName();
        TDocData row;
        if (file.isEmpty()) {
          // A name that leads out of the documents folder is never opened, only listed.
          if (!QFileInfo::exists(win::resolveExistingPath(docsDir + QLatin1Char('/') + win::nativePath(stored)))) continue;
          noteUnreadable(name);
          row.state = TDocState::Unreadable;
        }
        if (link->SymbolDocLinked == 0) {
          DrawImage(c.pdf, link->Page, clip, {link->maxX + 2, link->maxY, 3, 3});
          link->SymbolDocLinked = 1;
        }
        if (!file.isEmpty()) {
          bool embed = !IsPdf(file);
          if (!embed) {
            if (findMerged(name)) {
              row.state = TDocState::Merged;
            } else {
              PdfPack second;
              const TLoadResult loaded = second.Load(file);
              const TSecurityInfo security = second.SecurityInfo();
              if (loaded != TLoadResult::Ok) {
                noteUnreadable(name);
                row.state = TDocState::Unreadable;
              } else if (security.encrypted || !security.copyAllowed) {
                embed = true;
              } else {
                TPageBM bm;
                bm.PageCount = second.PageCount();
                bm.outlines = ReadNavOutlines(second);
                bm.BookmarksCount = static_cast<int>(bm.outlines.size());
                bm.FileName = file;
                auto at = std::lower_bound(merged.begin(), merged.end(), name, [](const TPageBM& m, const QString& n) {
                  return QFileInfo(m.FileName).fileName() < n;
                });
                merged.insert(at, std::move(bm));
                row.state = TDocState::Merged;
              }
            }
          }
          if (embed) {
            row.state = TDocState::Embedded;
            auto earlier = std::find_if(rows.begin(), rows.end(), [&](const TDocData& r) {
              return r.FileName == name && r.state == TDocState::Embedded;
            });
            row.FEmbeddedFileID = earlier != rows.end() ? earlier->FEmbeddedFileID : EmbedFile(c.pdf, file, MimeType(file));
            if (row.FEmbeddedFileID == 0) {
              noteUnreadable(name);
              row.state = TDocState::Unreadable;
            }
          }
        }
        row.FileName = name;
        row.FCodice2 = code;
        row.FCodiceAlternativo = data.CodiceAlternativo1;
        row.FCodiceAlternativo2 = data.CodiceAlternativo2;
        row.FCodiceAlternativo3 = data.CodiceAlternativo3;
        row.FDesc = data.Descr;
        row.FCostruttore = data.Costruttore;
        row.FQnPdfLink = link;
        const auto& placed = link;  // not every compiler lets a lambda capture a structured binding
        const bool known = std::any_of(rows.begin(), rows.end(), [&](const TDocData& r) {
          return FieldText(r.FQnPdfLink->Ubicazione) == FieldText(placed->Ubicazione) &&
                 FieldText(r.FQnPdfLink->Sigla) == FieldText(placed->Sigla) && r.FCodice2 == code && r.FileName == name;
        });
        if (!known) rows.push_back(std::move(row));
      }
    }
  }
  if (rows.empty()) return 0;

  {
    std::vector<TLocationTagKey> keys;
    for (const TDocData& row : rows)
      keys.push_back(LocationTagKey(FieldText(row.FQnPdfLink->Ubicazione), FieldText(row.FQnPdfLink->Sigla)));
    std::vector<TDocData> sorted;
    for (size_t i : ExchangeSortOrder(keys)) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
  }

  const int section = c.outlines.Add(TOutlineBuilder::kTop, c.Tr(QStringLiteral("Header"), QStringLiteral("Documenti allegati")),
                                     {firstPage});
  // The table goes into a file of its own first; its pages are then added to the document.
  // Its fonts need a Qt application, which a bare host may not have made.
  if (!qn::EnsureGuiHost(qn::TGuiNeed::Fonts)) return -4;
  const QString tableFile = win::CreateTempFileName(win::UserTempDir(), QStringLiteral("qntable"), QStringLiteral(".pdf"));
  if (tableFile.isEmpty()) return -4;
  c.tempFiles.append(tableFile);
  TPageFrame frame;
  QSizeF pageMm(210, 297);
  if (c.Frame(1, frame)) pageMm = QSizeF(frame.WidthMm(), frame.HeightMm());
  int tablePages = 0;
  if (!DrawTable(c, rows, pageMm, tableFile, tablePages)) return -4;
  auto table = std::make_unique<PdfPack>();
  if (table->Load(tableFile) != TLoadResult::Ok || !InsertPages(c.pdf, *table, firstPage)) return -4;
  c.sources.push_back(std::move(table));
  int next = firstPage + tablePages;
  for (TPageBM& m : merged) {
    auto source = std::make_unique<PdfPack>();
    std::vector<TOutline> unused;
    // One that no longer appends has no first page: its entry says so below.
    if (source->Load(m.FileName) != TLoadResult::Ok || !c.pdf.AppendPages(*source, &unused)) continue;
    m.firstPage = next;
    next += m.PageCount;
    c.sources.push_back(std::move(source));
  }
  for (TDocData& row : rows) row.FPageNo += firstPage - 1;

  // Where a row leads: the first page of its merged PDF, or its attachment.
  auto linkTo = [&](const TDocData& row, int page, const TBox& box, double border) {
    if (row.state == TDocState::Merged) {
      const TPageBM* m = findMerged(row.FileName);
      if (m && m->firstPage > 0) AddLinkAnnotation(c.pdf, page, box, {m->firstPage, TDestKind::Fit}, QString(), border);
    } else if (row.state == TDocState::Embedded) {
      AddAttachmentLink(c.pdf, page, box, row.FEmbeddedFileID);
    }
  };
  for (auto& [key, link] : c.index) {
    if (link->SymbolDocLinked != 1) continue;
    QStringList codes;
    {
      qn::TStringList split;
      qn::SplitCountedList(FieldText(link->Codice2), split, true, true, false);
      for (qsizetype i = 0; i < split.Count(); ++i) codes.append(split.Strings(i));
    }
    for (const TDocData& row : rows) {
      if (FieldText(row.FQnPdfLink->Ubicazione) != FieldText(link->Ubicazione) ||
          FieldText(row.FQnPdfLink->Sigla) != FieldText(link->Sigla) || !codes.contains(row.FCodice2))
        continue;
      linkTo(row, link->Page, {link->maxX + 2, link->maxY, 2.8, 2.8}, 0);
      break;
    }
  }
  for (const TDocData& row : rows)
    linkTo(row, row.FPageNo, {row.cell.left(), row.cell.top(), row.cell.width(), row.cell.height()}, 0);

  for (const TPageBM& m : merged) {
    if (m.firstPage == 0) {
      qn::AppMessageBox(QStringLiteral("Impossibile accodare il file %1.").arg(QFileInfo(m.FileName).completeBaseName()),
                        win::MB_ICONEXCLAMATION);
      continue;
    }
    const int entry = c.outlines.Add(section, QFileInfo(m.FileName).completeBaseName(), {m.firstPage});
    // The document's own outlines, on their new pages, under its entry; those that point
    // at no page are left out.
    std::function<void(int, const std::vector<TNavOutline>&)> add = [&](int parent, const std::vector<TNavOutline>& level) {
      for (const TNavOutline& o : level) {
        if (o.dest.page <= 0 || o.dest.page > m.PageCount) continue;
        TDest dest = o.dest;
        dest.page += m.firstPage - 1;
        const int id = c.outlines.Add(parent, o.title, dest);
        add(id, o.children);
      }
    };
    add(entry, m.outlines);
  }

  if (!unreadable.isEmpty())
    ShowMessageList(QStringLiteral("I seguenti files non possono essere aggiunti alla stampa pdf perchè protetti da password "
                                   "oppure non apribili."),
                    unreadable);
  return 0;
}

}  // namespace pdf
