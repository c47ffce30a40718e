// The rich-text workbench of report templates: loads an RTF template, fills its tags from a
// document-label chain (texts, pictures, documents, table rows) and hands the result on as a
// stream (our RTF); and the measure of how tall such a document prints.
#pragma once

#include "docwriter.h"
#include "reports/headers/page_setup.h"

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include "tables/project/db_fields.h"

class QTextEdit;

class QTextTable;

namespace qn::reports {

class TQRRichText;

class TFormRichView {
 public:
  TFormRichView();
  // The workbench's editor content.
  QTextDocument RichViewEdit;

  // ".rtf" (any case) is read, anything else leaves `stream` untouched; then the tags are
  // filled and `stream` receives the document. ".rvf" files are not read (format not public).
  void LoadFile(const QString& fileName, const TEtichetta* etic, QByteArray& stream, bool bAllTags, bool bDescrizioni);
  // Into a report control; a band height of 0 on entry becomes the measured height + 2 mm.
  void LoadFile(TQRRichText* control, const QString& fileName, const RSetupPagina& pagina, double& bandHeight,
                bool landscape, const TEtichetta* etic);
  void ChangeTags(QTextDocument& rve, const TEtichetta* etic, bool bAll, bool bDescrizioni);
  // The table holding `tag`, its tag row filled from `value` ("a|b|c" lines); nil without one.
  QTextTable* ChangeTableTag(QTextDocument& rve, const QString& tag, const QString& value);
  // Replaces the selection at `cursor` with the picture, sized by the page setup's logo width.
  void InsertPicture(QTextCursor& cursor, const QString& imageFile);
  static QString GetRvfText(const QByteArray& rvf);
  // The plain text of an RTF file ("" when it cannot be read).
  static QString GetRvfText(const QString& fileRtf);
  static void SetRvf(const QString& testo, QByteArray& rvf);
  // Appends a document to the control's own: the blob field `field` of `dataSet` when a table
  // is given, else `stream`. A leading picture gets a line break before it; the paragraphs are
  // justified and, with `bandFont`, the text takes that font and `bandFontColor`. The
  // control's Tag becomes 1. Nothing happens for an empty document.
  void AddText(TQRRichText* control, DBDATA dataSet, const QString& field, const QByteArray& stream,
               const QFont* bandFont, int bandFontColor);
  // The caret before the first item of `rve`; true (also without an editor).
  static bool MoveCaretTop(QTextEdit* rve);
  // The caret of the workbench after the end of its last line.
  void MoveCaretBottom();
  // Where the workbench's caret stands.
  QTextCursor Caret;
  // Gives every table of the editor the preferred width in centimetres.
  void ResizeTables(double maxWidthCm);
  // Pixels per inch of the workbench (the screen's).
  double PixelsPerInch = 96;

 private:
  RSetupPagina SetupPagina;  // page setup of the last LoadFile into a report control
};

class TReportHeight {
 public:
  // Tenths of a millimetre: the document's printed height, or a whole page when it needs more.
  double GetBandHeight(const QByteArray& stream, bool landscape);

 private:
  bool bPrint = false;       // one-record switch
  int FBandHeight = 0;       // measured height, tenths of a millimetre
};

}  // namespace qn::reports
