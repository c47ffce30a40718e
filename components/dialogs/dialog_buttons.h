// The closing row of the small CAD dialogs: an optional leading button, then "OK" (the
// default) and "Annulla" at the right.
#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

namespace qn::partkit {

struct TOkCancelButtons {
  QPushButton* ok;
  QPushButton* cancel;  // rejects the dialog
};

TOkCancelButtons AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, QPushButton* leading = nullptr);
// The same row below a horizontal divider, as the macro dialogs close.
TOkCancelButtons AddDividedOkCancelRow(QDialog* dialog, QBoxLayout* layout);

}  // namespace qn::partkit
