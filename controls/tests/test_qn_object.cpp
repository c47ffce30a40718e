// The object model and its ini storage: visiting order and filters, descriptions inherited
// by descendants, values by path and by text, validation, and the ini layout read back by
// Python's configparser.
#include "common/text/format_settings.h"
#include "controls/qn_storage.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPoint>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace qn;

namespace objtest {

class TBase : public TQnObject {
  Q_OBJECT
  Q_PROPERTY(int a READ a WRITE setA)
  Q_PROPERTY(int b READ b WRITE setB)
 public:
  Q_INVOKABLE explicit TBase(QObject* parent = nullptr) : TQnObject(parent) {}
  int a() const { return a_; }
  void setA(int v) { a_ = v; }
  int b() const { return b_; }
  void setB(int v) { b_ = v; }

 private:
  int a_ = 0, b_ = 0;
};

class TDerived : public TBase {
  Q_OBJECT
  Q_CLASSINFO("QnId:d", "first")
  Q_CLASSINFO("QnId:d", "second")
  Q_PROPERTY(QString c READ c WRITE setC)
  Q_PROPERTY(int d READ d WRITE setD)
  Q_PROPERTY(int readOnly READ readOnly)
  Q_PROPERTY(QString ListId READ c WRITE setC)
 public:
  Q_INVOKABLE explicit TDerived(QObject* parent = nullptr) : TBase(parent) {}
  QString c() const { return c_; }
  void setC(const QString& v) { c_ = v; }
  int d() const { return d_; }
  void setD(int v) { d_ = v; }
  int readOnly() const { return 1; }

 private:
  QString c_;
  int d_ = 0;
};

class TValue : public TQnObject {
  Q_OBJECT
  Q_PROPERTY(double Value READ Value WRITE SetValue)
  Q_PROPERTY(bool Flag READ Flag WRITE SetFlag)
  Q_PROPERTY(int Count READ Count WRITE SetCount)
 public:
  Q_INVOKABLE explicit TValue(QObject* parent = nullptr) : TQnObject(parent) {}
  double Value() const { return value_; }
  void SetValue(double v) { value_ = v; }
  bool Flag() const { return flag_; }
  void SetFlag(bool v) { flag_ = v; }
  int Count() const { return count_; }
  void SetCount(int v) { count_ = v; }

 private:
  double value_ = 0;
  bool flag_ = false;
  int count_ = 0;
};

class TLeaf : public TValue {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TLeaf(QObject* parent = nullptr) : TValue(parent) {}
};

class TAbc : public TQnReference {
  Q_OBJECT
  Q_PROPERTY(int Qty READ Qty WRITE SetQty)
  Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
 public:
  Q_INVOKABLE explicit TAbc(QObject* parent = nullptr) : TQnReference(parent) {}
  int Qty() const { return qty_; }
  void SetQty(int v) { qty_ = v; }
  double Ratio() const { return ratio_; }
  void SetRatio(double v) { ratio_ = v; }
  bool Active() const { return active_; }
  void SetActive(bool v) { active_ = v; }

 private:
  int qty_ = 0;
  double ratio_ = 0;
  bool active_ = false;
};

// A parameter set with a sub-object, a reference and a sub-list.
class THolder : public TQnObject {
  Q_OBJECT
  Q_PROPERTY(QString Title READ Title WRITE SetTitle)
  Q_PROPERTY(objtest::TValue* Sub READ Sub)
  Q_PROPERTY(objtest::TAbc* Ref READ Ref)
  Q_PROPERTY(qn::TQnObjList* Lst READ Lst)
 public:
  Q_INVOKABLE explicit THolder(QObject* parent = nullptr)
      : TQnObject(parent), sub_(new TValue(this)), ref_(new TAbc(this)),
        lst_(new TQnObjList(&TAbc::staticMetaObject, this)) {}
  QString Title() const { return title_; }
  void SetTitle(const QString& v) { title_ = v; }
  TValue* Sub() const { return sub_; }
  TAbc* Ref() const { return ref_; }
  TQnObjList* Lst() const { return lst_; }

 private:
  QString title_;
  TValue* sub_;
  TAbc* ref_;
  TQnObjList* lst_;
};

// A property of a kind the model does not handle.
class TOdd : public TQnObject {
  Q_OBJECT
  Q_PROPERTY(QPoint Where READ Where WRITE SetWhere)
 public:
  Q_INVOKABLE explicit TOdd(QObject* parent = nullptr) : TQnObject(parent) {}
  QPoint Where() const { return where_; }
  void SetWhere(QPoint p) { where_ = p; }

 private:
  QPoint where_;
};

}  // namespace objtest

using namespace objtest;

namespace {

QStringList Visited(TQnObjectClass cls) {
  QStringList names;
  PropertyIterator(cls, [&](const QMetaProperty& p, TPropertyData&) { names << QString::fromLatin1(p.name()); });
  return names;
}

// An ini storage bound to one file, as a parameter set's storage class is.
QString gIniFile;
class TTestIni : public TIniStorage {
 public:
  TTestIni() : TIniStorage(StorageClassOf<TTestIni>()) { SetFileName(gIniFile); }
};

}  // namespace

TEST(QnObject, VisitsRootClassFirstAndLastDeclaredFirstSkippingReservedAndReadOnly) {
  EXPECT_EQ(Visited(&TDerived::staticMetaObject), (QStringList{"b", "a", "d", "c"}));
  EXPECT_EQ(Visited(&TQnReference::staticMetaObject), QStringList{"Name"});
  EXPECT_EQ(Visited(&TQnObjList::staticMetaObject), QStringList{"OwnReferences"});
  // Sub-objects and lists count, the back reference OwnerList does not.
  EXPECT_EQ(Visited(&THolder::staticMetaObject), (QStringList{"Lst", "Ref", "Sub", "Title"}));
}

TEST(QnObject, TitlesDescriptionsAndIds) {
  EXPECT_EQ(GetTitle(&TDerived::staticMetaObject), "TDerived");
  SetTitle(&TValue::staticMetaObject, "Valore");
  EXPECT_EQ(GetTitle(&TValue::staticMetaObject), "Valore");
  EXPECT_EQ(GetTitle(&TLeaf::staticMetaObject), "Valore");
  EXPECT_EQ(ClearClassName("TAbc"), "Abc");
  EXPECT_EQ(ClearClassName("Abc"), "Abc");

  // A description declared on the ancestor serves the descendant, and a change through
  // the descendant changes the ancestor's.
  SetProp(&TValue::staticMetaObject, "Count", "Numero", "Gruppo", 10).MaxValue = 99;
  EXPECT_EQ(&GetProp(&TLeaf::staticMetaObject, "Count"), &GetProp(&TValue::staticMetaObject, "Count"));
  SetProp(&TLeaf::staticMetaObject, "Count", "Numero 2", "", 5);
  EXPECT_EQ(GetProp(&TValue::staticMetaObject, "Count").Desc, "Numero 2");
  EXPECT_EQ(GetProp(&TValue::staticMetaObject, "Count").MaxValue, 99);
  EXPECT_EQ(GetProp(&TQnReference::staticMetaObject, "Name").Desc, "Identificativo");

  // Two QnId on one property: the last one names its description.
  SetProp(&TDerived::staticMetaObject, "second", "Delta", "", 0);
  QString descOfD;
  PropertyIterator(&TDerived::staticMetaObject, [&](const QMetaProperty& p, TPropertyData& d) {
    if (QLatin1String(p.name()) == QLatin1String("d")) descOfD = d.Desc;
  });
  EXPECT_EQ(descOfD, "Delta");

  TValue v;
  EXPECT_TRUE(v.InternalId().isEmpty());
  EXPECT_EQ(v.GetId().size(), 32);
  TAbc ref;
  EXPECT_TRUE(ref.GetId().isEmpty());  // a reference makes no id
  EXPECT_EQ(ref.ListId(), "Abc");
}

TEST(QnObject, ValuesByPathAndByText) {
  THolder h;
  h.Sub()->SetValue(4.5);
  for (const char* name : {"x", "y", "z"}) static_cast<TAbc*>(h.Lst()->Add())->SetName(name);
  EXPECT_DOUBLE_EQ(h.GetPropValue("Sub.Value").toDouble(), 4.5);
  EXPECT_EQ(h.GetPropValue("Lst[2].Name").toString(), "z");
  EXPECT_THROW(h.GetPropValue("Lst.Name"), EArgumentOutOfRange);
  EXPECT_FALSE(h.GetPropValue("Title.Name").isValid());
  EXPECT_FALSE(h.GetPropValue("Missing").isValid());

  // Text converted by the property's kind, with "." whatever the user's locale.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  FormatSettings().DecimalSeparator = QLatin1Char(',');
  TValue v;
  struct Case {
    const char* prop;
    const char* text;
    const char* shown;
  } cases[] = {{"Flag", "1", "True"}, {"Flag", "0", "False"}, {"Count", "abc", "0"},
               {"Count", "12", "12"}, {"Value", "2.5", "2.5"}, {"value", "abc", "0"}};
  for (const Case& c : cases) {
    v.SetPropString(c.prop, c.text);
    EXPECT_EQ(v.GetPropString(c.prop), c.shown) << c.prop << " " << c.text;
  }
  v.SetPropString("NoSuchProperty", "1");  // nothing happens
  FormatSettings().DecimalSeparator = QLatin1Char('.');
  QLocale::setDefault(saved);
}

TEST(QnObject, AssignCloneAndValidation) {
  THolder h;
  h.SetTitle("Quadro");
  h.Sub()->SetValue(7.25);
  h.Ref()->SetId("REF1");
  h.Ref()->SetName("Rif");
  static_cast<TAbc*>(h.Lst()->Add())->SetName("uno");
  std::unique_ptr<TQnObjectBase> copy = h.Clone();
  auto* c = static_cast<THolder*>(copy.get());
  EXPECT_EQ(c->Title(), "Quadro");
  EXPECT_DOUBLE_EQ(c->Sub()->Value(), 7.25);
  EXPECT_EQ(c->Ref()->InternalId(), "REF1");  // a reference keeps the id
  EXPECT_EQ(c->Lst()->Count(), 1);
  EXPECT_TRUE(c->InternalId().isEmpty());  // not the id of a non-reference

  TOdd odd;
  TOdd other;
  try {
    other.Assign(&odd);
    FAIL();
  } catch (const EQnError& e) {
    EXPECT_EQ(e.message(), "TypeKind unknown: Where");
  }

  TAbc empty;
  TValidation val = empty.GetValidation();
  EXPECT_FALSE(val.Valid);
  EXPECT_EQ(val.ErrorMsg, "Descrizione vuota. Inserire un campo descrittivo.");
  EXPECT_EQ(val.PropertyName, "Name");
  EXPECT_EQ(val.WarningLevel, 16);

  TQnObjList list(&TAbc::staticMetaObject);
  auto* first = static_cast<TAbc*>(list.Add());
  first->SetName("A");
  TAbc second;
  second.SetId("OTHER");
  second.SetName("A");
  second.OnValidate = [&](TQnObjectBase* o) { list.ValidateObject(o); };
  val = second.GetValidation();
  EXPECT_FALSE(val.Valid);
  EXPECT_EQ(val.WarningLevel, 48);
  EXPECT_EQ(val.PropertyName, "Name");
  EXPECT_TRUE(val.ErrorMsg.endsWith("\"A\" già presente. Inserire un valore univoco.")) << val.ErrorMsg.toStdString();
  second.SetId(first->GetId());
  EXPECT_TRUE(second.GetValidation().Valid);
}

TEST(QnStorage, IniLayoutReadBackByConfigparser) {
  gIniFile = qntest::freshDir("storage") + "/objects.ini";
  FormatSettings().DecimalSeparator = QLatin1Char(',');
  TQnObjList list(&TAbc::staticMetaObject);
  list.SetId("9");
  list.SetOwnReferences(true);
  const char* names[] = {"uno", "due", "tre"};
  for (int i = 0; i < 3; ++i) {
    TQnObject* item = list.Add();
    item->SetId(QString::number(7 + i));
    static_cast<TAbc*>(item)->SetName(names[i]);
    static_cast<TAbc*>(item)->SetRatio(2.5 + i);
    static_cast<TAbc*>(item)->SetActive(i == 1);
  }
  ASSERT_TRUE(list.Save(StorageClassOf<TTestIni>()));
  const QString python = qntest::iniReadByPython(gIniFile);
  for (const char* line : {"Abc_7/ID=7", "Abc_7/NAME=uno", "Abc_7/RATIO=2.5", "Abc_7/ACTIVE=0", "Abc_8/ACTIVE=1",
                           "Abc_8/QTY=0", "List_TAbc_9/ID_0=7", "List_TAbc_9/ID_2=9", "List_TAbc_9/ID_3="})
    EXPECT_TRUE(python.split('\n').contains(line)) << line << "\n" << python.toStdString();

  // A load reads and writes nothing.
  const QDateTime before = QFileInfo(gIniFile).lastModified();
  const QByteArray bytes = qntest::readFile(gIniFile);
  QFile::setPermissions(gIniFile, QFile::ReadOwner);
  TQnObjList loaded(&TAbc::staticMetaObject);
  ASSERT_TRUE(loaded.Load("9", StorageClassOf<TTestIni>()));
  QFile::setPermissions(gIniFile, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(static_cast<TAbc*>(loaded.Items(2))->Name(), "tre");
  EXPECT_DOUBLE_EQ(static_cast<TAbc*>(loaded.Items(1))->Ratio(), 3.5);
  EXPECT_TRUE(static_cast<TAbc*>(loaded.Items(1))->Active());
  EXPECT_EQ(qntest::readFile(gIniFile), bytes);
  EXPECT_EQ(QFileInfo(gIniFile).lastModified(), before);

  // One removed and saved again: ID_2 is the end mark, the older ID_3 stays unread.
  loaded.Remove(loaded.Items(0));
  ASSERT_TRUE(loaded.Save(StorageClassOf<TTestIni>()));
  const QStringList again = qntest::iniReadByPython(gIniFile).split('\n');
  EXPECT_TRUE(again.contains("List_TAbc_9/ID_2="));
  EXPECT_TRUE(again.contains("List_TAbc_9/ID_3="));
  TQnObjList reloaded(&TAbc::staticMetaObject);
  ASSERT_TRUE(reloaded.Load("9", StorageClassOf<TTestIni>()));
  EXPECT_EQ(reloaded.Count(), 2);
  FormatSettings().DecimalSeparator = QLatin1Char('.');
}

TEST(QnStorage, BadAndMissingInputKeepValues) {
  gIniFile = qntest::freshDir("storage-bad") + "/objects.ini";
  qntest::writeFile(gIniFile, "[Abc_5]\r\nID=5\r\nNAME=cinque\r\nQTY=dodici\r\nACTIVE=2\r\nRATIO=x\r\n"
                              "[List_TAbc_L]\r\nID_0=5\r\nID_1=404\r\nID_2=\r\n");
  TAbc a;
  a.SetQty(3);
  a.SetRatio(1.5);
  ASSERT_TRUE(a.Load("5", StorageClassOf<TTestIni>()));
  EXPECT_EQ(a.Name(), "cinque");
  EXPECT_EQ(a.Qty(), 3);           // not a number: kept
  EXPECT_DOUBLE_EQ(a.Ratio(), 1.5);
  EXPECT_TRUE(a.Active());         // 2 reads as True
  EXPECT_EQ(a.StorageClass(), StorageClassOf<TTestIni>());

  TAbc missing;
  missing.SetName("resta");
  EXPECT_FALSE(missing.Load("77", StorageClassOf<TTestIni>()));
  EXPECT_EQ(missing.Name(), "resta");
  EXPECT_FALSE(missing.Load("", StorageClassOf<TTestIni>()));

  // An item whose section is missing is still listed, with its defaults.
  TQnObjList list(&TAbc::staticMetaObject);
  ASSERT_TRUE(list.Load("L", StorageClassOf<TTestIni>()));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(1)->InternalId(), "");

  // No file name: nothing connects.
  EXPECT_FALSE(a.Save(StorageClassOf<TIniStorage>()));
  EXPECT_FALSE(a.Load("5", StorageClassOf<TIniStorage>()));

  // A list made without a base class has no key: it fails, and the file stays as it was.
  const QByteArray before = qntest::readFile(gIniFile);
  TQnObjList bare;
  bare.SetId("L");
  EXPECT_FALSE(bare.Save(StorageClassOf<TTestIni>()));
  EXPECT_FALSE(bare.Load("L", StorageClassOf<TTestIni>()));
  EXPECT_EQ(bare.Count(), 0);
  EXPECT_EQ(GetTitle(bare.BaseClass()), QString()) << "the list form's title";
  EXPECT_EQ(qntest::readFile(gIniFile), before);

  // An unhandled kind raises and leaves the file as it was.
  TOdd odd;
  try {
    odd.Save(StorageClassOf<TTestIni>());
    FAIL();
  } catch (const EQnError& e) {
    EXPECT_EQ(e.message(), "TypeKind unknown: Where");
  }
  EXPECT_EQ(qntest::readFile(gIniFile), before);
}

TEST(QnStorage, ReferencesSaveTheirIdAndShowTheMasterData) {
  gIniFile = qntest::freshDir("storage-ref") + "/objects.ini";
  TAbc master;
  master.SetIsReference(false);
  master.SetId("M1");
  master.SetName("Principale");
  ASSERT_TRUE(master.Save(StorageClassOf<TTestIni>()));

  THolder h;
  h.SetId("H");
  h.Ref()->SetId("M1");
  h.Ref()->SetName("vecchio");
  h.Sub()->SetValue(0.1);
  ASSERT_TRUE(h.Save(StorageClassOf<TTestIni>()));
  const QStringList lines = qntest::iniReadByPython(gIniFile).split('\n');
  EXPECT_TRUE(lines.contains("Holder_H/REF=M1"));
  EXPECT_TRUE(lines.contains("Abc_M1/NAME=Principale"));  // the reference did not overwrite it
  EXPECT_TRUE(lines.contains("Value_" + h.Sub()->GetId() + "/VALUE=0.1"));

  THolder back;
  static_cast<TAbc*>(back.Lst()->Add())->SetName("resto");
  ASSERT_TRUE(back.Load("H", StorageClassOf<TTestIni>()));
  EXPECT_EQ(back.Ref()->Name(), "Principale");
  EXPECT_EQ(back.Lst()->Count(), 0);  // its list section has no items
  EXPECT_DOUBLE_EQ(back.Sub()->Value(), 0.1);
  EXPECT_EQ(back.Sub()->StorageClass(), StorageClassOf<TTestIni>());
}

// Storages convert numbers per call: the user's separator stays in force for every thread.
TEST(QnStorage, OtherThreadsKeepTheirDecimalSeparator) {
  gIniFile = qntest::freshDir("storage-threads") + "/objects.ini";
  FormatSettings().DecimalSeparator = QLatin1Char(',');
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::thread other([&] {
    while (!stop) if (FormatSettings().DecimalSeparator != QLatin1Char(',')) ++wrong;
  });
  for (int i = 0; i < 20; ++i) {
    TValue v;
    v.SetValue(i + 0.5);
    TTestIni storage;
    ASSERT_TRUE(storage.Connect());
    ASSERT_TRUE(v.SaveTo(storage));
    EXPECT_EQ(storage.Ini()->ReadString("Value_" + v.GetId(), "VALUE", ""), QString::number(i) + ".5");
  }
  stop = true;
  other.join();
  EXPECT_EQ(wrong, 0);
  FormatSettings().DecimalSeparator = QLatin1Char('.');
}

#include "test_qn_object.moc"
