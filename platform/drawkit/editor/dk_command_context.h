// What a command works with: the database, the user's input and output, named values, the
// pick-first selection and the last point given. The input and output itself is the host's
// (DkEdBaseIO); DkEdUserIO builds the typed requests of commands on it.
#pragma once

#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/editor/dk_ed_errors.h"
#include "platform/drawkit/editor/dk_selection_set.h"

#include <QString>
#include <QStringList>

#include <any>
#include <map>
#include <memory>

namespace dk {

class DkEdPointTracker;

// The host's side of the command line. A request raises DkEdCancel when the user cancels
// and DkEdOtherInput with the text when a text answers a point request.
class DkEdBaseIO {
 public:
  virtual ~DkEdBaseIO() = default;
  virtual QString getString(const QString& prompt) = 0;
  virtual void putString(const QString& text) = 0;
  // The tracker (may be null) follows the cursor while the request waits.
  virtual DkPoint3 getPoint(const QString& prompt, int options, DkEdPointTracker* tracker) = 0;
  virtual void putError(const QString& text) { putString(text); }
  // The entities under a picked point, nearest first, and those a window or crossing
  // rectangle selects; none where the host has no view.
  virtual std::vector<DkObjectId> pickAt(const DkPoint3&) { return {}; }
  virtual std::vector<DkObjectId> selectRectangle(const DkPoint3&, const DkPoint3&) { return {}; }
  // Shows an entity selected (or not) in the host's views.
  virtual void highlight(const DkObjectId&, bool) {}
};

class DkDbCommandContext;

// Typed requests. Keyword lists are the keywords separated by spaces; an answer matches a
// keyword without regard to case.
class DkEdUserIO {
 public:
  static constexpr int kSelectSingle = 0x02;  // select: one pick ends the selection

  explicit DkEdUserIO(DkDbCommandContext& context) : context_(context) {}
  // A point. A typed "x,y" or "x,y,z" is taken as coordinates; a keyword raises DkEdKeyword;
  // an empty answer gives the default point when there is one, else DkEdEmptyInput; other
  // text raises DkEdOtherInput. The point becomes the context's last point.
  DkPoint3 getPoint(const QString& prompt, int options, const DkPoint3* defaultPoint, const QString& keywords,
                    DkEdPointTracker* tracker);
  // The index of the keyword typed; an empty answer gives `defaultIndex` when it is not
  // negative, else DkEdEmptyInput; a text that is no keyword raises DkEdOtherInput.
  int getKeyword(const QString& prompt, const QString& keywords, int defaultIndex, int options);
  // A text; an empty answer gives `defaultText`.
  QString getString(const QString& prompt, int options, const QString& defaultText);
  void putString(const QString& text);
  // Entities picked one by one, or by two corners where a pick finds nothing (left to right
  // inside the window, right to left crossing it), until an empty answer; each highlighted.
  DkSelectionSetPtr select(const QString& prompt, int options);
  // The base point of the next point requests (a rubber line where the host draws one).
  void setBasePoint(const DkPoint3& point) { basePoint_ = point; hasBasePoint_ = true; }
  bool hasBasePoint() const { return hasBasePoint_; }
  DkPoint3 basePoint() const { return basePoint_; }

  static QStringList splitKeywords(const QString& keywords);

 private:
  DkDbCommandContext& context_;
  DkPoint3 basePoint_;
  bool hasBasePoint_ = false;
};

class DkDbCommandContext {
 public:
  DkDbCommandContext(DkEdBaseIO* io, DkDatabase* db) : io_(io), db_(db), userIO_(*this) {}
  DkDbCommandContext(const DkDbCommandContext&) = delete;
  DkDbCommandContext& operator=(const DkDbCommandContext&) = delete;

  DkDatabase* database() const { return db_; }
  DkEdBaseIO* baseIO() const { return io_; }
  // Null when the context has no input and output.
  DkEdUserIO* userIO() { return io_ ? &userIO_ : nullptr; }

  // Named values of any kind; an empty std::any when there is none.
  void setArbitraryData(const QString& name, std::any value);
  std::any arbitraryData(const QString& name) const;

  DkSelectionSetPtr pickfirstSelectionSet() const { return pickfirst_; }
  void setPickfirstSelectionSet(DkSelectionSetPtr set) { pickfirst_ = std::move(set); }

  DkPoint3 lastPoint() const { return lastPoint_; }
  void setLastPoint(const DkPoint3& p) { lastPoint_ = p; }

  void highlight(const DkObjectId& id, bool on) { if (io_) io_->highlight(id, on); }

 private:
  DkEdBaseIO* io_;                            // not owned
  DkDatabase* db_;                            // not owned
  DkEdUserIO userIO_;
  std::map<QString, std::any> data_;          // named values
  DkSelectionSetPtr pickfirst_;
  DkPoint3 lastPoint_;
};

}  // namespace dk
