// Fixtures of the drawing-kit tests: a drawing with every kind of entity and object, and
// the outside reader (ezdxf) run on a file.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QtGlobal>
#include <memory>

#include "platform/drawkit/dk_database.h"

namespace dktest {

// True when the tests run under CI (CI=true), where an outside reader or a sample drawing
// that is missing means a missing install step.
inline bool runsUnderCi() { return qgetenv("CI") == "true"; }

// Leaves the running test when `missing` (an outside reader or the sample drawings are not
// there): skipped with `what` on a developer's machine, failed under CI, so that a missing
// install step cannot pass unseen.
#define DK_OUTSIDE_MISSING(missing, what)                                                \
  do {                                                                                   \
    if (missing) {                                                                       \
      if (::dktest::runsUnderCi()) GTEST_FAIL() << (what) << " (required when CI=true)"; \
      GTEST_SKIP() << (what);                                                            \
    }                                                                                    \
  } while (false)

// A new drawing holding one of every entity kind in model space, a block "QNBLK" with an
// attribute definition referenced with its attribute, layers, texts with "à¦²§", xdata of
// two applications, a "QNVARS" dictionary and an extension dictionary.
std::unique_ptr<dk::DkDatabase> makeSampleDrawing();
// ezdxf's reading and audit of a file (tests/ezdxf_dump.py); empty when ezdxf is missing.
QJsonObject ezdxfDump(const QString& path, QString* error = nullptr);
bool haveEzdxf();
QString ezdxfScript(const QString& name);

template <class T>
T* openWrite(dk::DkDatabase& db, dk::DkObjectId id) { return db.open<T>(id, dk::DkOpenMode::kForWrite); }

// Where two DXF texts first differ, with the lines around it; empty when they are equal.
std::string firstDifference(const QByteArray& expected, const QByteArray& actual);

// A block `name`: a line (0,0)-(10,0) drawn by block colour, a circle at (5,5) radius 2 and
// an attribute definition `tag` at `tagAt` (prompt "Sigla à", default "K1").
dk::DkObjectId addTestBlock(dk::DkDatabase& db, const QString& name, const QString& tag, const dk::DkPoint3& tagAt);

// Appends an entity to model space and answers its id.
dk::DkObjectId addToModel(dk::DkDatabase& db, std::unique_ptr<dk::DkEntity> e);

}  // namespace dktest
