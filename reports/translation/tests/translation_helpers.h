// A fresh database folder for the report-title tables, and rows written into them.
#pragma once

#include <QString>

#include <ostream>

namespace trtest {

// The module's database folder made fresh; its path.
QString UseFreshDatabase(const QString& name);
// A d_051 row (Italian program: KEY_ITA) with texts of languages 1 and 2.
void Put051(const QString& key, const QString& flag, const QString& italian, const QString& english);
// A d_053 translation and an active further language in d_052.
void Put053(const QString& key, int language, const QString& text);
void ActivateLanguage(int language);
// LNG_00n of the row, "<missing>" when there is none.
QString Text051(const QString& key, const QString& flag, int language);
QString Text053(const QString& key, int language);

}  // namespace trtest

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
