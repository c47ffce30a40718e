// The attribute grid of a title block (TTFrameDatiCartiglio): the definition's rows with
// their editing commands and the hand-offs to the CAD host, kept apart from the widget that
// shows them so that tests drive it without a window.
#pragma once

#include "components/titleblocks/title_block_def.h"

#include <QList>
#include <QString>

struct TAttr;

namespace qn::partkit {

// One predefined tag of the auto-filled list.
struct TAttrDef {
  QString Etichetta;
  QString Descrizione;
  int NumCar = 50;
};

// The 29 tags the auto-filled attribute list offers, in its order.
QList<TAttrDef> PredefinedAttrDefs();

// What the attribute dialog (TFormEditaCartiglio) checks on OK.
struct TAttributeEdit {
  QString Tag;
  QString Description;
  int Size = 50;
};
enum class TAttributeEditCheck { Ok, EmptyTag, ReservedOrDuplicate };

// Keys the tag field takes: letters A-Z and a-z, digits, "_", Backspace and Escape.
bool IsTagKeyAccepted(QChar key);

class TTFrameDatiCartiglio {
 public:
  QString CartName;  // the title block loaded (base name)
  QString Gruppo;    // the group attribute's tag, empty when none
  QList<TTitleBlockEntry> Entries;
  int Selected = -1;  // the selected row, -1 when none

  // Loads <DefDir>/<name>.def (a missing file gives no rows); CartName := name. Raises
  // EQnError for a name that is not a plain file name.
  void CompilaCartiglio(const QString& name);
  // Writes the rows to <DefDir>/<CartName>.def; raises EQnError when that fails.
  void SalvaFileDef() const;

  // The row with that tag (exact, any letter case), -1 when none.
  int IndexOfTag(const QString& tag) const;

  // The four sheet-reference rows, each unless present, size "64".
  void AddPredefiniti();
  // The job's user tags ([UserTags] of the main settings file), each unless present, size
  // "64"; a message when the job has none.
  void AddEtichetteUtente();
  // The chosen predefined tags, each unless present, size "50"; a message when some were.
  void AddAutoAttr(const QList<TAttrDef>& chosen);

  // Fills the dialog's check on OK: the size forced into 1..255, the tag upper-cased and
  // trimmed, an empty, reserved or (when changed) duplicate tag refused with its message.
  TAttributeEditCheck CheckAttributeEdit(TAttributeEdit& edit, const QString& attributoOld) const;
  // A new row from the dialog, absent.
  void AppendAttribute(const TAttributeEdit& edit);
  // The selected row takes the dialog's values; a row in the drawing whose tag or
  // description changed asks the host to rename it there.
  void ApplyEdit(const TAttributeEdit& edit);
  // Asks before removing the selected row, then whether to delete it in the drawing too.
  void EliminaAttributo();
  // Swaps the selected row with the one above (below); nothing at the top (bottom).
  void MoveSelected(int step);

  // The group action is enabled for a row in the drawing; its checked state.
  bool GroupEnabled() const;
  bool GroupChecked() const;
  // Flips the selected row between group and present.
  void ToggleGruppo();

  // The host's attribute list: every row absent, then each node's tag present (or group
  // by its kept flag) with the node's prompt, unknown tags appended with size "50".
  void DuziduraListaAttributi(const TAttr* attr);
  // Marks one row as present (group by its flag); nothing for an unknown tag.
  void DuziduraStatoAttributo(const QString& attributo);
  // Asks the host to rename (or, with an empty new tag, delete) an attribute in the drawing.
  static void DuziduraAttributo(const QString& attributoOld, const QString& attributoNew, const QString& descrizione);
  // Asks the host to send the block's attribute list back.
  static void DuziduraDaDisegno();
  // Asks the host to insert the selected attribute into the block, through `cadWindow`.
  void InsertSelectedAttribute(quintptr cadWindow) const;

 private:
  void AppendAbsent(const QString& tag, const QString& description, const QString& size);
};

// The block-name check of title blocks and frame blocks: 1 to 8 letters, digits or "_"; each
// refusal is shown.
bool CheckBlockName(const QString& name);
// "CART" + the smallest n with no listed name starting "CART<n>" (any letter case).
QString ProposedCartName(const QStringList& listed);

}  // namespace qn::partkit
