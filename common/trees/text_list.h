// Chains of TAttr nodes (include/qn_attr.h): building, searching, reading and freeing them
// in any module, and the two markers with which a location tree stores the words for panel
// and outside whatever the interface language.
#pragma once

#include "qn_attr.h"

#include <QString>

namespace qn {

// The value as a text (the node's own buffer or its long value).
QString AttrValue(const TAttr& Node);
// Tag and Prompt as texts.
QString AttrTag(const TAttr& Node);
QString AttrPrompt(const TAttr& Node);
// SetValue with a QString.
void AttrSetValue(TAttr& Node, const QString& Value);

// A new node in front of the chain (Index -1, Visible 1); Tag and Prompt cut to 255
// characters. Returns it; nullptr when no memory is left (the chain is unchanged).
TAttr* TextListAdd(TAttr*& Head, const QString& Tag, const QString& Prompt, const QString& Value);
// In place: the last node becomes the head.
void TextListReverse(TAttr*& Head);
// Releases every node and every long value; Head becomes none.
void TextListFree(TAttr*& Head);
int TextListCount(const TAttr* Head);
// A deep copy in the same order (Index, Visible, HadParameter, VarAssigned, Tag, Prompt,
// Parameter and the value), owned by the caller; nullptr for nullptr. A node that finds no
// memory ends the copy there.
TAttr* TextListCopy(const TAttr* Head);
// The first node whose Tag equals Tag exactly (letter case counts), or none.
TAttr* TextListFind(TAttr* Head, const QString& Tag);
QString TextListValue(TAttr* Head, const QString& Tag);
// The value as a whole number; 0 when empty, absent or no number.
int GetAttrInt(TAttr* Head, const QString& Key);
// The value as a number written with "." (or the module's separator); 0 when empty or no
// number.
double TextListFloat(TAttr* Head, const QString& Tag);
// Nothing when no node has the tag.
void TextListSetValue(TAttr* Head, const QString& Tag, const QString& Value);
// Stores the number with "." as decimal separator.
void TextListSetFloat(TAttr* Head, const QString& Tag, double Value);

// The translated word for panel gives "<int>", for outside "<ext>"; anything else as it is.
QString PanelLocationToTag(const QString& Text);
// The inverse.
QString TagToPanelLocation(const QString& Text);

}  // namespace qn
