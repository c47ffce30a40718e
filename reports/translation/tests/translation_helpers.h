// Rows written into the report-title tables and read back from them.
#pragma once

#include <QString>

#include "qn_test_print.h"

namespace trtest {

// A d_051 row (Italian program: KEY_ITA) with texts of languages 1 and 2, in `folder` (the
// database folder when empty); a row already there gets the English text.
void Put051(const QString& key, const QString& flag, const QString& italian, const QString& english,
            const QString& folder = QString());
// A d_053 translation and an active further language in d_052.
void Put053(const QString& key, int language, const QString& text);
void ActivateLanguage(int language);
// LNG_00n of the row, "<missing>" when there is none.
QString Text051(const QString& key, const QString& flag, int language);
QString Text053(const QString& key, int language);

}  // namespace trtest
