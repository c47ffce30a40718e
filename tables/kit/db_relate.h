// A relation: a query over one table with an optional sort order and slave tables; it
// remembers its query and sort so that a recovery of its table can rebuild it.
#pragma once

#include <QByteArray>
#include <QString>

namespace tables {

class TDbData;

class TDbRelate {
 public:
  // Made by TDbData::InitRelate; appended to the table's relation list.
  explicit TDbRelate(TDbData* owner);
  // Releases the back end's object and leaves the table's list.
  ~TDbRelate();
  TDbRelate(const TDbRelate&) = delete;
  TDbRelate& operator=(const TDbRelate&) = delete;

  int QuerySet(const QString& query);
  int SortSet(const QString& fieldName);
  int Top();
  int Skip(int count);
  int Bottom();
  int Eof();
  int DoAll();
  int Retain(int flag);
  void* createSlave(TDbData* slave, const QByteArray& field, const QByteArray& index, int relateType);
  void Release();
  // The table is being destroyed while the relation lives on: it forgets the table, and
  // every later operation answers 5.
  void Detach();
  // Rebuilds the back end's object after a recovery; true when positioned on its first record.
  bool Restore();

  TDbData* Owner() const { return FOwner; }
  void* BackEndRelate() const { return FRelate; }

 private:
  TDbData* FOwner;      // the table the relation was made on
  void* FRelate;        // the back end's relation object, nil when it is gone
  QString FQuery;       // the last query set
  QByteArray FSortSet;  // the last sort expression set (ANSI)
};

}  // namespace tables
