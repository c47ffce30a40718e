// The wires of the project as the CAD add-in has the connector number them: it hands the
// connector every sheet, symbol and wire line of the drawing, asks for a wire analysis of
// all sheets and writes the results back into the drawing.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace project_demo {

// One piece of a wire between two component pins, as the wire list shows it.
struct TWireLink {
  QString Number;      // the wire number the connector gave
  QString From, To;    // "mark:pin" of the two ends
  QString Sheet;       // the sheet the piece starts on
};

// What the wire numbering wrote into the drawing and the wire list it gives.
struct TWireResults {
  std::vector<TWireLink> Links;
  int NumberedLines = 0;  // wire lines that got their number written beside them
  int Terminals = 0;      // terminal pins that took the number of their wire
};

// Feeds the connector of Linkbase with the drawing's entity records, runs the wire analysis
// with wire numbering on every sheet, writes each wire's number beside its lines and into the
// terminals it reaches, and saves the drawing. Throws TStepError.
TWireResults NumberWires(const QString& drawing);

// The wire list's column titles and the cells of one row.
const QStringList& WireListTitles();
QStringList WireListRow(const TWireLink& link);

}  // namespace project_demo
