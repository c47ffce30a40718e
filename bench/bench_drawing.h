// The drawing the drawing kit's benchmarks work on: a block of four lines with two attribute
// definitions, and `entities` entities in rows of 1,000 (lines, arcs, closed polylines with an
// arc, texts, references of the block with two attributes).
#pragma once

#include <QString>

#include <map>
#include <memory>

#include "platform/drawkit/dk_database.h"

namespace qn::bench {

inline std::unique_ptr<dk::DkDatabase> MakeBenchDrawing(int entities) {
  using namespace dk;
  auto db = DkDatabase::create();
  db->disableUndoRecording(true);
  auto* bt = db->open<DkSymbolTable>(db->blockTableId(), DkOpenMode::kForWrite);
  auto rec = std::make_unique<DkBlockTableRecord>();
  rec->setName(QStringLiteral("RELE"));
  const DkObjectId blk = bt->add(std::move(rec));
  bt->close();
  auto* b = db->open<DkBlockTableRecord>(blk, DkOpenMode::kForWrite);
  for (int i = 0; i < 4; ++i) {
    auto l = std::make_unique<DkLine>();
    l->start = {double(i), 0, 0};
    l->end = {double(i), 5, 0};
    b->appendEntity(std::move(l));
  }
  for (const char* tag : {"SIGLA", "DESCR"}) {
    auto ad = std::make_unique<DkAttributeDefinition>();
    ad->tag = QString::fromLatin1(tag);
    b->appendEntity(std::move(ad));
  }
  b->close();
  auto* ms = db->open<DkBlockTableRecord>(db->modelSpaceId(), DkOpenMode::kForWrite);
  for (int i = 0; i < entities; ++i) {
    const double x = (i % 1000) * 10.0, y = (i / 1000) * 10.0;
    switch (i % 5) {
      case 0: {
        auto l = std::make_unique<DkLine>();
        l->start = {x, y, 0};
        l->end = {x + 7.25, y + 3.5, 0};
        ms->appendEntity(std::move(l));
        break;
      }
      case 1: {
        auto a = std::make_unique<DkArc>();
        a->center = {x, y, 0};
        a->radius = 2.5;
        a->startAngle = 0.3;
        a->endAngle = 2.9;
        ms->appendEntity(std::move(a));
        break;
      }
      case 2: {
        auto p = std::make_unique<DkPolyline>();
        p->vertices = {{{x, y, 0}, 0, 0, 0}, {{x + 5, y, 0}, 0.4, 0, 0}, {{x + 5, y + 5, 0}, 0, 0, 0}, {{x, y + 5, 0}, 0, 0, 0}};
        p->closed = true;
        ms->appendEntity(std::move(p));
        break;
      }
      case 3: {
        auto t = std::make_unique<DkText>();
        t->position = {x, y, 0};
        t->text = QStringLiteral("-KM%1 à").arg(i);
        ms->appendEntity(std::move(t));
        break;
      }
      default: {
        auto r = std::make_unique<DkBlockReference>();
        r->block = blk.handle;
        r->position = {x, y, 0};
        const DkObjectId rid = ms->appendEntity(std::move(r));
        auto* ref = db->open<DkBlockReference>(rid, DkOpenMode::kForWrite);
        for (const char* tag : {"SIGLA", "DESCR"}) {
          auto a = std::make_unique<DkAttribute>();
          a->tag = QString::fromLatin1(tag);
          a->text = QStringLiteral("K%1").arg(i);
          a->position = {x, y + 6, 0};
          ref->appendAttribute(std::move(a));
        }
        ref->close();
      }
    }
  }
  ms->close();
  return db;
}

// The drawing of the size, made once by `make` and kept for every later run of the size
// (each benchmark has its own maker, so each instantiation its own drawings).
template <auto make>
dk::DkDatabase& CachedDrawing(int size) {
  static std::map<int, std::unique_ptr<dk::DkDatabase>> drawings;
  auto& db = drawings[size];
  if (!db) db = make(size);
  return *db;
}

}  // namespace qn::bench
