// The modeless title-block attribute window the CAD host drives while it edits a block
// drawing: one at most per load, kept in its slot from creation until it closes.
#pragma once

#include <QString>

struct TAttr;

namespace qn::partkit {

class TFormDatiCartiglio;

// The window when one is open, else nullptr.
TFormDatiCartiglio* TitleBlockWindow();
// QnDlgModCart's operations: 1 show (made and loaded with `cartName` when none is open),
// 2 save, 3 mark the attribute `cartName` as in the drawing, 4 close (saving). Errors are
// shown; nothing crosses as an exception.
void RunTitleBlockWindowOp(quintptr owner, const QString& cartName, int op);
// The block's attribute list, pushed by the host.
void UpdateTitleBlockAttributes(quintptr owner, const TAttr* attr);

}  // namespace qn::partkit
